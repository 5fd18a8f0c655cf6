#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/core/weak.h"
#include "platform/timeline/timeline_asset.h"

namespace sb {

enum class TimelineState { Stopped, Playing, Paused };

/// Plays a timeline on game time (a time scale of 0 holds it): each action runs when the
/// playing time reaches it, moves glide over their duration, and at the timeline's length the
/// player stops and raises `stopped`. Targets are looked up when their action runs: "Root/Child"
/// from a root, "./Child" below the player's object, or a single name anywhere, active or not.
///
/// A player without a timeline (or whose file failed to load) plays an empty one: it stops on
/// the next frame, so whatever waits for `stopped` is not left waiting.
class TimelinePlayer : public Component {
  public:
    TimelineAssetHandle timeline;
    bool playOnAwake = false;
    /// Raised when the timeline reaches its end or is stopped while playing or paused.
    Event<> stopped;

    /// Starts from the beginning when stopped, goes on when paused, and does nothing while
    /// playing.
    void Play();
    void Pause();
    /// Stops where it is (actions not yet reached do not run) and raises `stopped`.
    void Stop();
    /// Ends at once as if played to the end: every action not reached yet runs, in order,
    /// moves land on their goals, and `stopped` is raised. Nothing happens when stopped.
    void SkipToEnd();

    TimelineState State() const { return state_; }
    bool IsPlaying() const { return state_ == TimelineState::Playing; }
    /// Seconds since the timeline's start; 0 when stopped.
    double Time() const { return time_; }

    void OnEnable() override;
    void Update() override;

  private:
    struct Glide {
        size_t action;
        Weak<SceneObject> target;
        Vector3 from;
    };
    void Advance(double to);
    void RunAction(size_t index);
    void MoveGlides(bool finish);
    void Finish();
    /// Back to stopped at time 0, then tells `stopped`: how both Stop and a run to the end end.
    void End();
    SceneObject* FindTarget(const std::string& path) const;
    /// Turns the target's components of that type (or derived from it) on or off; false when
    /// it has none.
    static bool SetComponentsEnabled(SceneObject& target, const std::string& typeName,
                                     bool enabled);
    void WarnOnce(size_t action, const std::string& message);

    TimelineAssetHandle playing_;
    TimelineState state_ = TimelineState::Stopped;
    double time_ = 0.0;
    size_t nextAction_ = 0;
    std::vector<Glide> glides_;
    std::set<size_t> warned_;
};

}  // namespace sb
