#pragma once

#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/weak.h"

namespace sb {

class BotControls;
class BotNavigator;
class Engine;
class SceneObject;

/// What the autoplay bot does in a level besides fighting, as a person would between fights:
/// picks up what lies about (weapons first), uses the switches, walks into the trigger zones.
/// Each errand is dropped once done, or after a while when its place cannot be reached.
class BotErrands {
  public:
    BotErrands(Engine& engine, BotControls& controls, BotNavigator& navigator,
               SceneObject* interactButton);

    /// Walks toward the nearest errand, or uses the switch in reach; false when none is left.
    /// The zones count only while `fightRunning`.
    bool Run(Vector2 me, bool fightRunning);
    /// Takes up every errand again, done or given up: for a bot that stands stuck on its way
    /// out (a gate whose switch it gave up on, or pressed when it did nothing).
    void Forget();

  private:
    struct Errand {
        Weak<SceneObject> object;
        Vector2 at;
        bool weapon = false;
        bool usesButton = false;
    };
    std::vector<Errand> Open(bool fightRunning) const;
    bool Given(const SceneObject* object) const;
    /// Taps the interact button at a switch in reach; true while the switch wants it.
    bool UseSwitch(const Errand& errand);
    double Now() const;

    Engine& engine_;
    BotControls& controls_;
    BotNavigator& navigator_;
    Weak<SceneObject> interactButton_;
    /// Errands done or given up.
    std::vector<Weak<SceneObject>> given_;
    Weak<SceneObject> current_;
    /// Seconds spent walking to the current errand, and when the bot last walked.
    double spentOnCurrent_ = 0.0;
    double lastRun_ = -1.0;
};

}  // namespace sb
