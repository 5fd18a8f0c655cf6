/*
 * Turns the JSON text of an animation state machine into a read-only controller in which names
 * have become indices. Parse reads the states first, then links their followers, then reads the
 * transitions and the default state, because each of those steps looks states up by name. Resolve
 * comes last and builds the tables used to find triggers and outgoing transitions. The parsing
 * helpers report bad input by throwing, and Parse turns that into a null result with a message.
 */
#include "platform/animation/animator_controller.h"

#include <nlohmann/json.hpp>

#include "platform/animation/animation_system.h"
#include "platform/core/engine.h"
#include "platform/scene/field_reader.h"
#include "platform/services/asset_files.h"
#include "platform/services/asset_json.h"

namespace sb {

namespace {

using nlohmann::json;

// Accepts a bare string as shorthand for an operation without an argument: "Hide" gives the same
// call as {"operation": "Hide"}. In both cases the argument stays a default Value.
AnimationEndCall ParseEndCall(const json& call, const std::string& where) {
    if (call.is_string()) return {call.get<std::string>(), {}};
    if (!call.is_object()) throw AssetFormatError(where + ": expected an operation name or object");
    AnimationEndCall parsed{JsonText(JsonMember(call, "operation", where), where), {}};
    if (call.contains("argument")) parsed.argument = JsonPlainValue(call.at("argument"), where);
    return parsed;
}

/// One state; `next` gets the name of the state that follows it, empty for none. The states
/// so far are in `controller`, to refuse a name declared twice.
AnimationState ParseState(const json& s, const AnimatorController& controller, std::string& next) {
    if (!s.is_object()) throw AssetFormatError("a state must be an object");
    AnimationState state;
    state.name = JsonText(JsonMember(s, "name", "state"), "state");
    const std::string where = "state '" + state.name + "'";
    // The state being read is not in the controller yet, so this finds earlier ones only. Names
    // must be unique because FindState returns the first match, and a second state of the same
    // name could never be reached.
    if (controller.FindState(state.name) >= 0) throw AssetFormatError(where + " is declared twice");
    state.length = JsonSeconds(JsonMember(s, "length", where), where, "length");
    if (s.contains("loop")) {
        if (!s.at("loop").is_boolean()) throw AssetFormatError(where + ": \"loop\" is true/false");
        state.loop = s.at("loop").get<bool>();
    }
    // A missing list reads as an empty one, so a state may have no frames.
    for (const json& frame : s.value("frames", json::array()))
        state.frames.push_back(JsonText(frame, where + " frames"));
    for (const json& call : s.value("onEnd", json::array()))
        state.onEnd.push_back(ParseEndCall(call, where + " onEnd"));
    if (s.contains("alpha")) {
        const json& alpha = s.at("alpha");
        // The size is tested before the elements are indexed, so a shorter list is refused instead
        // of read past its end. The two values are not limited to 0 to 1.
        if (!alpha.is_array() || alpha.size() != 2 || !alpha[0].is_number() ||
            !alpha[1].is_number())
            throw AssetFormatError(where + ": \"alpha\" must be [from, to]");
        state.fades = true;
        state.alphaFrom = alpha[0].get<float>();
        state.alphaTo = alpha[1].get<float>();
    }
    // Only the name is kept here, since the following state may be declared further down the file.
    // Parse turns it into an index once it has them all.
    next = s.contains("next") ? JsonText(s.at("next"), where) : "";
    return state;
}

// Needs the complete state list, as both ends are looked up at once. With states Idle and Run,
// {"trigger": "go", "to": "Run"} gives from -1 and to 1. The trigger's index is left for Resolve.
AnimationTransition ParseTransition(const json& t, const AnimatorController& controller) {
    const std::string where = "transition";
    if (!t.is_object()) throw AssetFormatError("a transition must be an object");
    AnimationTransition transition;
    const std::string from = t.contains("from") ? JsonText(t.at("from"), where) : "Any";
    const std::string to = JsonText(JsonMember(t, "to", where), where);
    transition.trigger = JsonText(JsonMember(t, "trigger", where), where);
    transition.from = from == "Any" ? -1 : controller.FindState(from);
    transition.to = controller.FindState(to);
    // FindState's -1 for "not found" is also the value that means "any state". Without this check
    // a misspelled source would quietly become a transition that can leave every state.
    if (from != "Any" && transition.from < 0)
        throw AssetFormatError("transition on '" + transition.trigger + "': unknown state '" +
                               from + "'");
    if (transition.to < 0)
        throw AssetFormatError("transition on '" + transition.trigger + "': unknown state '" + to +
                               "'");
    return transition;
}

}  // namespace

// Searches in declaration order. While Parse is still reading states, it sees just those added so
// far.
int AnimatorController::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindTrigger(std::string_view triggerName) const {
    for (size_t i = 0; i < triggers_.size(); ++i) {
        if (triggers_[i] == triggerName) return static_cast<int>(i);
    }
    return -1;
}

// Must run after all states and transitions are in place, since it stores positions in both lists.
// Equal trigger names share a number: transitions on "hit", "run", "hit" get 0, 1, 0, and the
// trigger list holds two names.
void AnimatorController::Resolve() {
    for (AnimationTransition& t : transitions_) {
        t.triggerIndex = FindTrigger(t.trigger);
        if (t.triggerIndex < 0) {
            t.triggerIndex = static_cast<int>(triggers_.size());
            triggers_.push_back(t.trigger);
        }
    }
    // One list per state, even if it stays empty, because TransitionsFrom indexes this table
    // without a range check.
    transitionsFrom_.assign(states_.size(), {});
    for (size_t state = 0; state < states_.size(); ++state) {
        // Two passes over the transitions put those from any state ahead of the state's own,
        // wherever they stand in the file. If transition 0 leaves Idle and transition 1 leaves any
        // state, Idle's list is 1, 0.
        for (const bool fromAny : {true, false}) {
            for (size_t i = 0; i < transitions_.size(); ++i) {
                const int from = transitions_[i].from;
                if (fromAny ? from < 0 : from == static_cast<int>(state))
                    transitionsFrom_[state].push_back(static_cast<int>(i));
            }
        }
    }
}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string name,
                                                                    std::string_view text,
                                                                    std::string& error) {
    auto controller = std::make_shared<AnimatorController>();
    controller->name_ = std::move(name);
    try {
        // The flags make a syntax error throw, to be caught below, and let the file contain
        // comments.
        const json doc = json::parse(text, nullptr, true, true);
        if (!doc.is_object()) throw AssetFormatError("expected an object");
        const json& states = JsonMember(doc, "states", "controller");
        // An empty list is refused because the default state falls back to index 0, which must
        // exist.
        if (!states.is_array() || states.empty())
            throw AssetFormatError("\"states\" must be a non-empty list");
        std::vector<std::string> nextNames;
        // The name slot is added before the state is parsed, so nextNames[i] belongs to
        // states_[i]. The reference to it is used only during this call, so later growth of the
        // vector does no harm.
        for (const json& s : states)
            controller->states_.push_back(ParseState(s, *controller, nextNames.emplace_back()));
        // With every state known, a state can be followed by a later one or by itself. An empty
        // name leaves `next` at -1.
        for (size_t i = 0; i < nextNames.size(); ++i) {
            if (nextNames[i].empty()) continue;
            const int next = controller->FindState(nextNames[i]);
            if (next < 0)
                throw AssetFormatError("state '" + controller->states_[i].name +
                                       "': unknown next state '" + nextNames[i] + "'");
            controller->states_[i].next = next;
        }
        for (const json& t : doc.value("transitions", json::array()))
            controller->transitions_.push_back(ParseTransition(t, *controller));
        if (doc.contains("defaultState")) {
            const std::string first = JsonText(doc.at("defaultState"), "defaultState");
            controller->defaultState_ = controller->FindState(first);
            if (controller->defaultState_ < 0)
                throw AssetFormatError("unknown default state '" + first + "'");
        }
        controller->Resolve();
    } catch (const json::exception& e) {
        // Uses the controller's copy of the name, as the parameter was moved from above.
        error = "animation controller '" + controller->name_ + "': " + e.what();
        return nullptr;
    } catch (const AssetFormatError& e) {
        error = "animation controller '" + controller->name_ + "': " + e.what();
        return nullptr;
    }
    return controller;
}

void FieldCodec<AnimatorControllerHandle>::Read(AnimatorControllerHandle& out,
                                                const FieldReader& in) {
    // Cleared first, so a field that already held a controller ends up null when the value is null
    // or the load fails.
    out.reset();
    if (in.IsNull()) return;
    std::string error;
    out = in.Owner().GetEngine().Service<AnimationSystem>().LoadController(in.AsString(), error);
    if (!out) ReportAssetError(in, error);
}

}  // namespace sb
