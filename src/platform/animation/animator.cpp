/*
 * Plays the states of a controller and hands their sprites and alphas to the neighbouring
 * components. Advance drives it: it takes a triggered transition, moves the time on, runs the end
 * calls when the state's end is reached, and then shows the frame. Every change of state goes
 * through Enter, which resets the progress. Triggers may be set at any time, but they take effect
 * at the next Advance.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/type_builder.h"
#include "platform/services/operation_calls.h"

namespace sb {

SB_REGISTER_COMPONENT(Animator) {
    type.Field(SB_FIELD(controller))
        .Field(SB_FIELD(speed))
        .Operation("SetTrigger", &Animator::SetTrigger)
        .Operation("ResetTrigger", &Animator::ResetTrigger)
        .Operation("Play", &Animator::Play);
}

namespace {

// A lasting empty string, because CurrentState and CurrentFrame return references.
const std::string kNoName;
// A looping state shorter than this counts as not looping: it would reach its end again and
// again within one advance.
constexpr float kShortestLoop = 1e-4f;

}  // namespace

void Animator::SetTrigger(std::string name) {
    Arm(std::move(name), true);
}

void Animator::ResetTrigger(std::string name) {
    Arm(std::move(name), false);
}

// Looks the name up in the controller that numbered the set triggers, not the current one, so the
// answer is right even before FollowController has caught up with a change.
bool Animator::IsTriggerSet(std::string_view name) const {
    const int index = armedFor_ ? armedFor_->FindTrigger(name) : -1;
    if (index >= 0) return armed_[index] != 0;
    return otherTriggers_.find(name) != otherTriggers_.end();
}

void Animator::Arm(std::string name, bool set) {
    FollowController();
    const int index = armedFor_ ? armedFor_->FindTrigger(name) : -1;
    if (index < 0) {
        if (set) {
            otherTriggers_.insert(std::move(name));
        } else {
            otherTriggers_.erase(name);
        }
        return;
    }
    // Setting a set trigger changes nothing, which keeps armedCount_ equal to the number of set
    // entries: set twice, a trigger counts once and one transition uses it up.
    if ((armed_[index] != 0) == set) return;
    armed_[index] = set;
    armedCount_ += set ? 1 : -1;
}

// Carries the set triggers over by name, since their indices differ between controllers. The names
// are gathered while armedFor_ is still the old controller. It must be updated before the calls to
// Arm, which call back here and rely on the early return to end the recursion.
void Animator::FollowController() {
    if (armedFor_ == controller) return;
    std::set<std::string, std::less<>> set = std::move(otherTriggers_);
    otherTriggers_.clear();
    for (size_t i = 0; i < armed_.size(); ++i) {
        if (armed_[i]) set.insert(armedFor_->Triggers()[i]);
    }
    armedFor_ = controller;
    armed_.assign(armedFor_ ? armedFor_->Triggers().size() : 0, 0);
    armedCount_ = 0;
    for (const std::string& name : set) Arm(name, true);
}

void Animator::Play(std::string state) {
    if (!controller) return;
    const int index = controller->FindState(state);
    if (index < 0) {
        Log::Warning("Animator on '" + GetObject().name + "': controller '" + controller->Name() +
                     "' has no state '" + state + "'");
        return;
    }
    Enter(index);
}

void Animator::SetController(AnimatorControllerHandle value) {
    controller = std::move(value);
    // The old state index means nothing in the new controller. On an animator that is not live it
    // stays -1 until OnEnable enters the default state.
    state_ = -1;
    if (controller && IsActiveAndEnabled()) Enter(controller->DefaultState());
}

const std::string& Animator::CurrentState() const {
    if (!controller || state_ < 0) return kNoName;
    return controller->States()[state_].name;
}

const std::string& Animator::CurrentFrame() const {
    if (!controller || state_ < 0 || frame_ < 0) return kNoName;
    return controller->States()[state_].frames[frame_];
}

void Animator::OnEnable() {
    GetEngine().Service<AnimationSystem>().Add(*this);
    std::fill(armed_.begin(), armed_.end(), 0);
    armedCount_ = 0;
    otherTriggers_.clear();
    state_ = -1;
    if (controller) Enter(controller->DefaultState());
}

void Animator::OnDisable() {
    GetEngine().Service<AnimationSystem>().Remove(*this);
}

void Animator::Enter(int state) {
    state_ = state;
    time_ = 0.0f;
    ended_ = false;
    // No frame has index -1, so ShowFrame hands out the new state's first sprite at once, even if
    // it matches the last one shown.
    frame_ = -1;
    alpha_ = -1.0f;
    ShowFrame();
}

void Animator::Advance(float dt) {
    if (!controller || state_ < 0) return;
    // Comes before the check for an ended state, so a trigger can still lead out of a finished
    // one, and before the state is looked up, since it may change it.
    TakeTriggeredTransition();
    if (ended_) return;
    const AnimationState& state = controller->States()[state_];
    time_ += dt * speed;
    if (time_ >= state.length) {
        if (state.loop && state.length >= kShortestLoop) {
            // Keeps the overshoot: with a length of 0.5, a time of 0.45 and a step of 0.2 give
            // 0.65, which wraps to 0.15. A step spanning several cycles still runs the end calls
            // once.
            time_ = std::fmod(time_, state.length);
        } else if (!state.loop) {
            time_ = state.length;
            ended_ = true;
        }
        // Keep the controller alive through end calls that might replace it.
        const AnimatorControllerHandle running = controller;
        ReachEnd(state);
        if (!IsActiveAndEnabled() || controller != running) return;
        // Follows on to the next state unless an end call has moved the animator. Restarting this
        // same state clears ended_, so that counts as a move too.
        if (ended_ && state.next >= 0 && &running->States()[state_] == &state) Enter(state.next);
    }
    ShowFrame();
}

void Animator::TakeTriggeredTransition() {
    FollowController();
    if (armedCount_ == 0) return;
    // The first set trigger in the controller's order wins, and at most one transition is taken
    // per advance. Other triggers stay set for later.
    for (const int index : controller->TransitionsFrom(state_)) {
        const AnimationTransition& t = controller->Transitions()[index];
        if (!armed_[t.triggerIndex]) continue;
        armed_[t.triggerIndex] = 0;
        --armedCount_;
        Enter(t.to);
        return;
    }
}

void Animator::ReachEnd(const AnimationState& state) {
    const int stateAtEnd = state_;
    for (const AnimationEndCall& call : state.onEnd) {
        // An end call may disable the object or change the state; the calls after it then belong
        // to a state already left and are dropped.
        if (!IsActiveAndEnabled() || state_ != stateAtEnd) return;
        Call(call, state);
    }
}

void Animator::Call(const AnimationEndCall& call, const AnimationState& state) {
    if (CallOnEveryComponent(GetObject(), call.operation, call.argument)) return;
    // Warns once per state and operation, since a looping state would repeat the message every
    // cycle.
    if (warned_.insert(state.name + "/" + call.operation).second)
        Log::Warning("Animation state '" + state.name + "' of '" + GetObject().name + "' calls '" +
                     call.operation + "', which no component there offers");
}

void Animator::ShowFrame() {
    const AnimationState& state = controller->States()[state_];
    if (state.fades) ShowAlpha(state);
    if (state.frames.empty()) return;
    const auto count = static_cast<int>(state.frames.size());
    // A one-frame state shows its frame from its start on.
    if (count == 1 && frame_ == 0) return;
    // Clamped before the conversion: a looping state too short to loop runs far past its end.
    const float at = state.length > 0.0f ? time_ / state.length * static_cast<float>(count) : count;
    // With four frames and a length of 1, time 0.6 gives 2.4 and so frame 2. At the very end the
    // value is 4, held to the last frame, 3. A state of no length shows its last frame.
    const int frame = at > 0.0f ? static_cast<int>(std::min(at, count - 1.0f)) : 0;
    if (frame == frame_) return;
    frame_ = frame;
    HandToComponents("SetSprite", Value{state.frames[frame]});
}

void Animator::ShowAlpha(const AnimationState& state) {
    // A state of no length goes straight to its final alpha. Otherwise a fade from 1 to 0 stands
    // at 0.75 a quarter of the way through.
    const float t = state.length > 0.0f ? std::clamp(time_ / state.length, 0.0f, 1.0f) : 1.0f;
    const float alpha = state.alphaFrom + (state.alphaTo - state.alphaFrom) * t;
    if (alpha == alpha_) return;
    alpha_ = alpha;
    HandToComponents("SetAlpha", Value{alpha});
}

void Animator::HandToComponents(const char* operation, const Value& value) {
    for (const auto& c : GetObject().Components()) {
        if (c.get() == this) continue;
        // Components that lack the operation, or offer it without an argument, are passed over
        // silently.
        if (const OperationInfo* op = c->Type().FindOperation(operation); op && op->takesArgument)
            op->call(*c, value);
    }
}

}  // namespace sb
