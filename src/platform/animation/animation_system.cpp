#include "platform/animation/animation_system.h"

#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/services/asset_files.h"

namespace sb {

AnimatorControllerHandle AnimationSystem::LoadController(std::string_view name,
                                                         std::string& error) {
    return LoadJsonAsset(GetEngine(), controllers_, "animation controller", "animations", name,
                         error, &AnimatorController::Parse);
}

void AnimationSystem::AfterUpdate() {
    const float dt = GetEngine().Time().deltaTime;
    // End calls may start or stop animators; go over the ones live when the pass began.
    const std::vector<Weak<Animator>> pass = animators_;
    for (const Weak<Animator>& weak : pass) {
        Animator* animator = weak.Get();
        if (animator && animator->IsActiveAndEnabled()) animator->Advance(dt);
    }
}

void AnimationSystem::Add(Animator& animator) {
    std::erase_if(animators_, [](const Weak<Animator>& a) { return !a; });
    animators_.emplace_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    std::erase_if(animators_, [&](const Weak<Animator>& a) { return !a || a.Get() == &animator; });
}

}  // namespace sb
