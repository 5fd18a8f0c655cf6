/*
 * Checks single values of a parsed JSON asset and turns them into plain C++ ones, throwing
 * AssetFormatError with the place in front, so that a parser can chain the calls and catch once at
 * its top.
 */
#include "platform/services/asset_json.h"

#include <nlohmann/json.hpp>

namespace sb {

using nlohmann::json;

const json& JsonMember(const json& object, const char* key, const std::string& where) {
    if (!object.contains(key)) throw AssetFormatError(where + ": missing \"" + key + "\"");
    return object.at(key);
}

std::string JsonText(const json& value, const std::string& where) {
    if (!value.is_string()) throw AssetFormatError(where + ": expected a text");
    return value.get<std::string>();
}

float JsonSeconds(const json& value, const std::string& where, const char* what) {
    if (!value.is_number() || value.get<float>() < 0.0f)
        throw AssetFormatError(where + ": \"" + what + "\" must be a number of seconds, 0 or more");
    return value.get<float>();
}

Value JsonPlainValue(const json& value, const std::string& where) {
    if (value.is_boolean()) return value.get<bool>();
    // This comes before the general number test, which whole numbers pass too: 3 becomes an int,
    // 3.0 a float.
    if (value.is_number_integer()) return value.get<int>();
    if (value.is_number()) return value.get<float>();
    if (value.is_string()) return value.get<std::string>();
    throw AssetFormatError(where + ": an argument is true/false, a number or a text");
}

}  // namespace sb
