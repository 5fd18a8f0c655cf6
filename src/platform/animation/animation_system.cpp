#include "platform/animation/animation_system.h"

#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/services/asset_files.h"

namespace sb {

AnimatorControllerHandle AnimationSystem::LoadController(std::string_view name,
                                                         std::string& error) {
    if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
    const auto text =
        ReadAssetText(GetEngine(), "animation controller", "animations", name, "json", error);
    if (!text) return nullptr;
    AnimatorControllerHandle controller =
        AnimatorController::Parse(std::string(name), *text, error);
    if (controller) controllers_.emplace(std::string(name), controller);
    return controller;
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
