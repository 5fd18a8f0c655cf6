#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/value.h"
#include "platform/scene/field_codec.h"

namespace sb {

/// An operation called by name on the animated object's components when a state ends.
struct AnimationEndCall {
    std::string operation;
    /// Passed to operations that take an argument.
    Value argument;
};

/// One state of a controller: a clip of `length` seconds showing `frames` (sprite names)
/// spread evenly over it.
struct AnimationState {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<std::string> frames;
    /// Called each time the state reaches its end (every cycle for a looping state).
    std::vector<AnimationEndCall> onEnd;
    /// Index of the state a non-looping state moves to when it ends; -1 stays on its last frame.
    int next = -1;
    /// When set, the object's alpha runs from `alphaFrom` to `alphaTo` over the state (a fade),
    /// handed to its components that offer "SetAlpha".
    bool fades = false;
    float alphaFrom = 1.0f;
    float alphaTo = 1.0f;
};

/// Moves to state `to` when `trigger` is set while in state `from` (-1: from any state).
struct AnimationTransition {
    int from = -1;
    std::string trigger;
    /// The trigger's place in the controller's Triggers().
    int triggerIndex = 0;
    int to = 0;
};

/// A state machine file from assets/animations/NAME.json (the format is in assets/README.md).
class AnimatorController {
  public:
    /// Parses a controller file's text. Returns null and sets `error` for a file that does
    /// not match the format.
    static std::shared_ptr<const AnimatorController> Parse(std::string name, std::string_view text,
                                                           std::string& error);

    const std::string& Name() const { return name_; }
    const std::vector<AnimationState>& States() const { return states_; }
    const std::vector<AnimationTransition>& Transitions() const { return transitions_; }
    int DefaultState() const { return defaultState_; }
    /// A state's index by name, or -1.
    int FindState(std::string_view stateName) const;
    /// The names the transitions are triggered by, each once, in file order.
    const std::vector<std::string>& Triggers() const { return triggers_; }
    /// A trigger's index in Triggers(), or -1 for a name no transition is triggered by.
    int FindTrigger(std::string_view triggerName) const;
    /// The indices of the transitions that can leave `state`, in the order they are tried:
    /// those from any state, then the state's own, each in file order.
    const std::vector<int>& TransitionsFrom(int state) const { return transitionsFrom_[state]; }

  private:
    /// Numbers the triggers and lists each state's transitions, once the file is read.
    void Resolve();

    std::string name_;
    std::vector<AnimationState> states_;
    std::vector<AnimationTransition> transitions_;
    std::vector<std::string> triggers_;
    std::vector<std::vector<int>> transitionsFrom_;
    int defaultState_ = 0;
};

using AnimatorControllerHandle = std::shared_ptr<const AnimatorController>;

/// A controller field: the controller's name (assets/animations/NAME.json), or null. A missing
/// or damaged file logs an error naming it and leaves the field null.
template <>
struct FieldCodec<AnimatorControllerHandle> {
    static void Read(AnimatorControllerHandle& out, const FieldReader& in);
};

}  // namespace sb
