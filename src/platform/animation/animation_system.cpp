/*
 * Keeps the list of live animators and advances them once a frame. Animators add and remove
 * themselves as they are enabled and disabled; while a pass is running those requests are queued,
 * so the list does not change under the loop.
 */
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
    // End calls may start or stop animators: the pass goes over the ones live when it began,
    // and what starts or stops meanwhile changes the list once the pass is over.
    passing_ = true;
    const size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i) {
        // An animator stopped earlier in this pass is still listed, so its state is checked again
        // here.
        Animator* animator = animators_[i].Get();
        if (animator && animator->IsActiveAndEnabled()) animator->Advance(dt);
    }
    passing_ = false;
    // Requests are applied in the order they came: one that stops and restarts during a pass
    // leaves and then joins, and ends up listed once. One destroyed meanwhile reads as null and is
    // skipped.
    for (const Change& change : changes_) {
        if (Animator* animator = change.animator.Get(); animator && change.joins) {
            Join(*animator);
        } else if (animator) {
            Leave(*animator);
        }
    }
    changes_.clear();
}

void AnimationSystem::Add(Animator& animator) {
    if (passing_) {
        changes_.push_back({Weak<Animator>(&animator), true});
    } else {
        Join(animator);
    }
}

void AnimationSystem::Remove(Animator& animator) {
    if (passing_) {
        changes_.push_back({Weak<Animator>(&animator), false});
    } else {
        Leave(animator);
    }
}

void AnimationSystem::Join(Animator& animator) {
    // Entries of destroyed animators are swept out here and in Leave.
    std::erase_if(animators_, [](const Weak<Animator>& a) { return !a; });
    animators_.emplace_back(&animator);
}

void AnimationSystem::Leave(const Animator& animator) {
    std::erase_if(animators_, [&](const Weak<Animator>& a) { return !a || a.Get() == &animator; });
}

}  // namespace sb
