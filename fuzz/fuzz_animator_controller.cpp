// Feeds arbitrary text to the animation controller reader, then runs what it accepts on a
// scene's animator: every state played, every trigger set, frames of several lengths. A
// rejected file must give a reason; an accepted one must animate without fault.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_assets.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/engine.h"

namespace {

// Made on the first call and shared by later inputs in this process, so files written for one
// input stay until overwritten. The false argument starts it without a copy of the game's assets.
sb::fuzz::TemporaryAssets& Folder() {
    static sb::fuzz::TemporaryAssets folder(false);
    return folder;
}

using sb::fuzz::Fail;

// The finite test is needed beside the sign test because NaN < 0 is false and would pass. A
// negative index from FindState means the current state's name is not in the parsed controller.
void CheckAnimator(const sb::Animator& animator, const sb::AnimatorController& controller) {
    if (controller.FindState(animator.CurrentState()) < 0) Fail("the animator left the states");
    if (!std::isfinite(animator.StateTime()) || animator.StateTime() < 0.0f) Fail("bad state time");
}

// The text is read twice: the caller has already parsed it, and the engine loads it again from
// animations/Fuzz.json through the scene's "Fuzz" reference. Both files must be written before
// LoadScene. The caller's copy then serves as the reference for which states and triggers exist.
void Animate(std::string_view text, const sb::AnimatorController& parsed) {
    Folder().Write("animations/Fuzz.json", text);
    Folder().Write("scenes/Fuzz.json", R"({"objects": [
        {"name": "Actor", "components": [
            {"type": "SpriteRenderer"}, {"type": "Animator", "controller": "Fuzz"}]}]})");
    auto engine = Folder().MakeEngine();
    if (!engine->LoadScene("Fuzz")) Fail("a controller the reader accepts breaks its scene");
    sb::fuzz::RunFrames(*engine, 2);
    auto* animator = engine->FindObjectOfType<sb::Animator>();
    // Text reaching this point has already parsed, so a null controller here is a finding rather
    // than bad input.
    if (!animator || !animator->controller) Fail("an accepted controller does not load");
    CheckAnimator(*animator, parsed);
    for (const sb::AnimationState& state : parsed.States()) {
        animator->Play(state.name);
        sb::fuzz::RunFrames(*engine, 2, 0.3f);
        CheckAnimator(*animator, parsed);
    }
    // Triggers are set from whatever state the animator is in by then, so a transition need not
    // fire; the state check must hold either way.
    for (const sb::AnimationTransition& transition : parsed.Transitions()) {
        animator->SetTrigger(transition.trigger);
        sb::fuzz::RunFrames(*engine, 1, 0.01f);
        CheckAnimator(*animator, parsed);
    }
    // Two steps of 5 seconds advance far more in one frame than the 0.01 and 0.3 second steps
    // above.
    sb::fuzz::RunFrames(*engine, 2, 5.0f);
    CheckAnimator(*animator, parsed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto text = sb::fuzz::AsText(data, size);
    std::string error;
    const auto controller = sb::AnimatorController::Parse("Fuzz", text, error);
    if (!controller) {
        if (error.empty()) Fail("a rejected file gave no reason");
        return 0;
    }
    Animate(text, *controller);
    return 0;
}
