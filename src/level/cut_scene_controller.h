#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/weak.h"

namespace sb {

class LevelController;
class PlayerController;
class TimelinePlayer;

/// Plays the timeline on its own object as a cutscene: the player is locked, the fight stands
/// still and the in-level controls hide, asserted again every frame, until the timeline stops;
/// then everything is handed back and `CutSceneOver` fires. Nothing plays in a level cleared
/// before.
class CutSceneController : public Component {
  public:
    bool PlayOnStart = false;
    Event<> CutSceneOver;

    void Start() override;
    void Update() override;

    void PlayCutScene();
    /// Ends a playing cutscene at once, as if its timeline had played to the end: what the
    /// timeline still had to do is done and `CutSceneOver` fires. Nothing when not playing.
    void SkipCutScene();
    /// The cutscene is playing, for the autoplay bot.
    bool IsPlaying() const { return playing; }

  private:
    /// The timeline's stop; acts only for a cutscene this component is playing.
    void TimelineStopped();

    Weak<TimelinePlayer> timelinePlayer;
    Weak<PlayerController> playerController;
    Weak<LevelController> levelController;
    bool playing = false;
};

}  // namespace sb
