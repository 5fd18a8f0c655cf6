#pragma once

#include <charconv>
#include <string>

namespace sb {

/// The shortest text that reads back as the same value of its own type: 0.2f gives "0.2",
/// 2.5 gives "2.5", 2.0 gives "2".
template <class Number>
std::string ShortestText(Number value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

}  // namespace sb
