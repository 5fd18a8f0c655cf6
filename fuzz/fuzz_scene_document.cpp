// Feeds arbitrary text to the scene files' quick reader and to the JSON library's reader alone:
// both must refuse it with the same message, or read the same tree (kinds, values, keys in the
// same order). The quick reader hands whatever it does not know to the library's, so a
// difference means it read something the library reads otherwise.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/scene/scene_document.h"
#include "platform/scene/scene_value.h"

namespace {

void Describe(sb::SceneValue value, std::string& out) {
    using Kind = sb::SceneValue::Kind;
    char number[64];
    switch (value.GetKind()) {
        case Kind::kNull:
            out += 'n';
            break;
        case Kind::kBool:
            out += value.Bool() ? 't' : 'f';
            break;
        case Kind::kInteger:
        case Kind::kUnsigned:
            std::snprintf(number, sizeof number, "i%lld;", static_cast<long long>(value.Integer()));
            out += number;
            break;
        case Kind::kFloat:
            std::snprintf(number, sizeof number, "d%a;", value.Number());
            out += number;
            break;
        case Kind::kString:
            out += 's' + std::to_string(value.Text().size()) + ':';
            out += value.Text();
            break;
        case Kind::kArray:
            out += '[';
            for (size_t i = 0; i < value.Size(); ++i) Describe(value.At(i), out);
            out += ']';
            break;
        case Kind::kObject:
            out += '{';
            for (size_t i = 0; i < value.Size(); ++i) {
                out += std::to_string(value.KeyAt(i).size()) + ':';
                out += value.KeyAt(i);
                Describe(value.ValueAt(i), out);
            }
            out += '}';
            break;
    }
}

std::string Read(std::string_view text, sb::SceneDocument::Reading reading) {
    try {
        const sb::SceneDocument document(std::string(text), reading);
        std::string out = "tree ";
        Describe(document.Root(), out);
        return out;
    } catch (const nlohmann::json::exception& e) {
        return std::string("refused ") + e.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string quick = Read(text, sb::SceneDocument::Reading::kQuick);
    const std::string library = Read(text, sb::SceneDocument::Reading::kLibraryOnly);
    if (quick != library) {
        std::fprintf(stderr, "the readers differ:\n  quick:   %.300s\n  library: %.300s\n",
                     quick.c_str(), library.c_str());
        std::abort();
    }
    return 0;
}
