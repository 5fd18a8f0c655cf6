/*
 * Escapes control bytes one by one and leaves bytes from 0x80 up as they are, so UTF-8 text is not
 * turned into escapes.
 */
#include "platform/core/printable.h"

#include <cstdio>

namespace sb {

std::string Printable(std::string_view text, size_t maxBytes) {
    std::string out;
    const std::string_view shown = text.substr(0, maxBytes);
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            // Holds four characters, such as \x1b, and the terminating null.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    if (shown.size() < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace sb
