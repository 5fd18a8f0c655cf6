/*
 * Builds timelines from JSON text or from code and reads the timeline fields of scenes. Parse
 * checks the document, turns each list entry into an action and passes the result to Make, which
 * sorts it, so both ways give actions in time order. A format mistake at any depth is thrown and
 * caught in Parse, which returns null with the error text. A field reaches Parse through
 * TimelineLibrary, so it may get an asset already loaded.
 */
#include "platform/timeline/timeline_asset.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/scene/field_reader.h"
#include "platform/services/asset_files.h"
#include "platform/services/asset_json.h"
#include "platform/timeline/timeline_library.h"

namespace sb {

namespace {

using nlohmann::json;

TimelineActionKind Kind(const std::string& name, const std::string& where) {
    if (name == "activate") return TimelineActionKind::Activate;
    if (name == "deactivate") return TimelineActionKind::Deactivate;
    if (name == "move") return TimelineActionKind::Move;
    if (name == "text") return TimelineActionKind::SetText;
    if (name == "call") return TimelineActionKind::Call;
    if (name == "enable") return TimelineActionKind::Enable;
    if (name == "disable") return TimelineActionKind::Disable;
    throw AssetFormatError(where + ": unknown action '" + name +
                           "' (activate, deactivate, move, text, call, enable or disable)");
}

// index is the entry's place in the file, counted from 0 and before sorting, so errors point at
// what the writer sees. Time, action and target are required of every kind; the switch reads what
// one kind adds.
TimelineAction ParseAction(const json& a, size_t index) {
    const std::string where = "action " + std::to_string(index);
    if (!a.is_object()) throw AssetFormatError(where + ": expected an object");
    TimelineAction action;
    action.time = JsonSeconds(JsonMember(a, "time", where), where, "time");
    action.kind = Kind(JsonText(JsonMember(a, "action", where), where), where);
    action.target = JsonText(JsonMember(a, "target", where), where);
    switch (action.kind) {
        case TimelineActionKind::Move: {
            const json& to = JsonMember(a, "to", where);
            if (!to.is_array() || to.size() < 2 || to.size() > 3 ||
                !std::all_of(to.begin(), to.end(), [](const json& v) { return v.is_number(); }))
                throw AssetFormatError(where + ": \"to\" must be [x, y] or [x, y, z]");
            // Without a third number z is 0 here and hasZ false, which tells the player to keep
            // the object's own z.
            action.to = {to[0].get<float>(), to[1].get<float>(),
                         to.size() == 3 ? to[2].get<float>() : 0.0f};
            action.hasZ = to.size() == 3;
            if (a.contains("duration"))
                action.duration = JsonSeconds(a.at("duration"), where, "duration");
            break;
        }
        case TimelineActionKind::SetText:
            action.text = JsonText(JsonMember(a, "text", where), where);
            break;
        case TimelineActionKind::Call:
            action.operation = JsonText(JsonMember(a, "operation", where), where);
            if (a.contains("argument")) action.argument = JsonPlainValue(a.at("argument"), where);
            break;
        case TimelineActionKind::Enable:
        case TimelineActionKind::Disable:
            action.component = JsonText(JsonMember(a, "component", where), where);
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
    // The sort is stable, so actions with equal times keep their given order: times 2, 0, 2 become
    // 0, then the first 2, then the second.
    std::stable_sort(
        actions.begin(), actions.end(),
        [](const TimelineAction& a, const TimelineAction& b) { return a.time < b.time; });
    timeline->actions_ = std::move(actions);
    return timeline;
}

std::shared_ptr<const TimelineAsset> TimelineAsset::Parse(std::string name, std::string_view text,
                                                          std::string& error) {
    try {
        // The last two arguments let parse throw on bad syntax and skip comments in the file.
        const json doc = json::parse(text, nullptr, true, true);
        if (!doc.is_object()) throw AssetFormatError("expected an object");
        const float length =
            JsonSeconds(JsonMember(doc, "length", "timeline"), "timeline", "length");
        std::vector<TimelineAction> actions;
        // A missing list means no actions. The conditional yields a value, a copy or a new array,
        // whose life the reference extends.
        const json& list = doc.contains("actions") ? doc.at("actions") : json::array();
        if (!list.is_array()) throw AssetFormatError("\"actions\" must be a list");
        for (size_t i = 0; i < list.size(); ++i) actions.push_back(ParseAction(list[i], i));
        // name is moved only after everything has parsed, so the handlers below can still use it.
        return Make(std::move(name), length, std::move(actions));
    } catch (const json::exception& e) {
        error = "timeline '" + name + "': " + e.what();
    } catch (const AssetFormatError& e) {
        error = "timeline '" + name + "': " + e.what();
    }
    return nullptr;
}

void FieldCodec<TimelineAssetHandle>::Read(TimelineAssetHandle& out, const FieldReader& in) {
    // Cleared first, so a null field or a failed load never keeps an earlier handle.
    out.reset();
    if (in.IsNull()) return;
    std::string error;
    out = in.Owner().GetEngine().Service<TimelineLibrary>().Load(in.AsString(), error);
    if (!out) ReportAssetError(in, error);
}

}  // namespace sb
