#include "platform/timeline/timeline_asset.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/scene/field_reader.h"
#include "platform/services/asset_files.h"
#include "platform/timeline/timeline_library.h"

namespace sb {

namespace {

using nlohmann::json;

struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const json& Member(const json& object, const char* key, const std::string& where) {
    if (!object.contains(key)) throw FormatError(where + ": missing \"" + key + "\"");
    return object.at(key);
}

float Seconds(const json& value, const std::string& where, const char* what) {
    if (!value.is_number() || value.get<float>() < 0.0f)
        throw FormatError(where + ": \"" + what + "\" must be a number of seconds, 0 or more");
    return value.get<float>();
}

std::string Text(const json& value, const std::string& where) {
    if (!value.is_string()) throw FormatError(where + ": expected a text");
    return value.get<std::string>();
}

TimelineActionKind Kind(const std::string& name, const std::string& where) {
    if (name == "activate") return TimelineActionKind::Activate;
    if (name == "deactivate") return TimelineActionKind::Deactivate;
    if (name == "move") return TimelineActionKind::Move;
    if (name == "text") return TimelineActionKind::SetText;
    if (name == "call") return TimelineActionKind::Call;
    throw FormatError(where + ": unknown action '" + name +
                      "' (activate, deactivate, move, text or call)");
}

Value PlainValue(const json& value, const std::string& where) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return value.get<int>();
    if (value.is_number()) return value.get<float>();
    if (value.is_string()) return value.get<std::string>();
    throw FormatError(where + ": an argument is true/false, a number or a text");
}

TimelineAction ParseAction(const json& a, size_t index) {
    const std::string where = "action " + std::to_string(index);
    if (!a.is_object()) throw FormatError(where + ": expected an object");
    TimelineAction action;
    action.time = Seconds(Member(a, "time", where), where, "time");
    action.kind = Kind(Text(Member(a, "action", where), where), where);
    action.target = Text(Member(a, "target", where), where);
    switch (action.kind) {
        case TimelineActionKind::Move: {
            const json& to = Member(a, "to", where);
            if (!to.is_array() || to.size() < 2 || to.size() > 3 ||
                !std::all_of(to.begin(), to.end(), [](const json& v) { return v.is_number(); }))
                throw FormatError(where + ": \"to\" must be [x, y] or [x, y, z]");
            action.to = {to[0].get<float>(), to[1].get<float>(),
                         to.size() == 3 ? to[2].get<float>() : 0.0f};
            action.hasZ = to.size() == 3;
            if (a.contains("duration"))
                action.duration = Seconds(a.at("duration"), where, "duration");
            break;
        }
        case TimelineActionKind::SetText:
            action.text = Text(Member(a, "text", where), where);
            break;
        case TimelineActionKind::Call:
            action.operation = Text(Member(a, "operation", where), where);
            if (a.contains("argument")) action.argument = PlainValue(a.at("argument"), where);
            break;
        default:
            break;
    }
    return action;
}

}  // namespace

std::shared_ptr<const TimelineAsset> TimelineAsset::Make(std::string name, float length,
                                                         std::vector<TimelineAction> actions) {
    auto timeline = std::make_shared<TimelineAsset>();
    timeline->name_ = std::move(name);
    timeline->length_ = std::max(0.0f, length);
    std::stable_sort(
        actions.begin(), actions.end(),
        [](const TimelineAction& a, const TimelineAction& b) { return a.time < b.time; });
    timeline->actions_ = std::move(actions);
    return timeline;
}

std::shared_ptr<const TimelineAsset> TimelineAsset::Parse(std::string name, std::string_view text,
                                                          std::string& error) {
    try {
        const json doc = json::parse(text, nullptr, true, true);
        if (!doc.is_object()) throw FormatError("expected an object");
        const float length = Seconds(Member(doc, "length", "timeline"), "timeline", "length");
        std::vector<TimelineAction> actions;
        const json& list = doc.contains("actions") ? doc.at("actions") : json::array();
        if (!list.is_array()) throw FormatError("\"actions\" must be a list");
        for (size_t i = 0; i < list.size(); ++i) actions.push_back(ParseAction(list[i], i));
        return Make(std::move(name), length, std::move(actions));
    } catch (const json::exception& e) {
        error = "timeline '" + name + "': " + e.what();
    } catch (const FormatError& e) {
        error = "timeline '" + name + "': " + e.what();
    }
    return nullptr;
}

void FieldCodec<TimelineAssetHandle>::Read(TimelineAssetHandle& out, const FieldReader& in) {
    out.reset();
    if (in.IsNull()) return;
    std::string error;
    out = in.Owner().GetEngine().Service<TimelineLibrary>().Load(in.AsString(), error);
    if (!out) ReportAssetError(in, error);
}

}  // namespace sb
