#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/core/engine_service.h"
#include "platform/core/weak.h"

namespace sb {

class Animator;

/// Advances every live animator after the frame's updates (beside the routines), on game
/// time, and keeps the controller files loaded once.
class AnimationSystem : public EngineService {
  public:
    explicit AnimationSystem(Engine& engine) : EngineService(engine, ServiceRank::kAnimation) {}

    /// A controller from assets/animations/NAME.json, parsed once. Null, with `error` set, for
    /// an unknown name or a damaged file.
    AnimatorControllerHandle LoadController(std::string_view name, std::string& error);

    void AfterUpdate() override;

  private:
    friend class Animator;
    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Join(Animator& animator);
    void Leave(const Animator& animator);

    /// An animator that started or stopped during a pass, taken into the list after it.
    struct Change {
        Weak<Animator> animator;
        bool joins;
    };

    std::map<std::string, AnimatorControllerHandle, std::less<>> controllers_;
    std::vector<Weak<Animator>> animators_;
    bool passing_ = false;
    std::vector<Change> changes_;
};

}  // namespace sb
