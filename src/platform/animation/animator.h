#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/core/component.h"

namespace sb {

/// Runs an animation state machine on game time, after the frame's updates. Named triggers
/// move it between states; a set trigger waits until a transition from the current state (or
/// from any state) takes it. When a state reaches its end, its end calls run on this object's
/// components by operation name, so an animation's length is the time before, for example, a
/// reload finishes. The current frame is handed to the object's components that offer
/// "SetSprite" (a SpriteRenderer, an image), and a fading state's alpha to those that offer
/// "SetAlpha".
///
/// Becoming live again starts over in the default state with no trigger set.
class Animator : public Component {
  public:
    AnimatorControllerHandle controller;
    /// Multiplies the passing of time; 0 holds the animation.
    float speed = 1.0f;

    void SetTrigger(std::string name);
    void ResetTrigger(std::string name);
    bool IsTriggerSet(std::string_view name) const;
    /// Jumps to the named state from its start; an unknown name is logged and ignored.
    void Play(std::string state);
    void SetController(AnimatorControllerHandle value);

    /// The current state's name; empty without a controller.
    const std::string& CurrentState() const;
    /// Seconds into the current state (within its current cycle).
    float StateTime() const { return time_; }
    /// The sprite of the current frame; empty when the state has none.
    const std::string& CurrentFrame() const;

    /// Advances by `dt` game seconds (the animation service calls it).
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

  private:
    /// Sets or clears a trigger, counted against the controller the set triggers follow.
    void Arm(std::string name, bool set);
    /// The set triggers numbered for the current controller, once it has changed.
    void FollowController();
    void Enter(int state);
    void TakeTriggeredTransition();
    void ReachEnd(const AnimationState& state);
    void ShowFrame();
    void ShowAlpha(const AnimationState& state);
    void HandToComponents(const char* operation, const Value& value);
    void Call(const AnimationEndCall& call, const AnimationState& state);

    int state_ = -1;
    float time_ = 0.0f;
    bool ended_ = false;
    int frame_ = -1;
    float alpha_ = -1.0f;
    /// The set triggers that a transition of `armedFor_` is triggered by, by index in its
    /// Triggers(), and how many are set; other set triggers are kept by name, so an animator
    /// whose transitions have nothing to take costs no look at a name.
    std::vector<char> armed_;
    int armedCount_ = 0;
    std::set<std::string, std::less<>> otherTriggers_;
    AnimatorControllerHandle armedFor_;
    std::set<std::string> warned_;
};

}  // namespace sb
