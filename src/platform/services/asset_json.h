#pragma once

#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>

#include "platform/core/value.h"

namespace sb {

/// A mistake in the layout of a JSON asset (a missing member, a value of the wrong kind). The
/// asset's parser catches it at the top and reports it with the asset's name, as it does the
/// JSON library's own syntax errors.
struct AssetFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// These read one value of a JSON asset; `where` names the place in the asset for the error.
/// The member `key` of `object`, which must have it.
const nlohmann::json& JsonMember(const nlohmann::json& object, const char* key,
                                 const std::string& where);
/// A text value.
std::string JsonText(const nlohmann::json& value, const std::string& where);
/// A number of seconds, 0 or more; `what` names the member in the error.
float JsonSeconds(const nlohmann::json& value, const std::string& where, const char* what);
/// An operation's argument: true/false, a whole number, a number or a text.
Value JsonPlainValue(const nlohmann::json& value, const std::string& where);

}  // namespace sb
