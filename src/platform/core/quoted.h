#pragma once

#include <string>
#include <string_view>

namespace sb {

/// 'text', for messages that name a file or a key. Built by appending: GCC 12 warns wrongly
/// (-Wrestrict) about a literal added in front of a temporary string, the form this replaces.
inline std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back('\'');
    quoted.append(text);
    quoted.push_back('\'');
    return quoted;
}

}  // namespace sb
