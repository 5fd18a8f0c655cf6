/*
 * Works through a list of entries, at most one per call at the end of a frame, paced by real time
 * rather than game time. An entry is a button path, a key or a wait, told apart by its prefix; a
 * wait presses nothing and only changes the gap before the entry after it.
 */
#include "app/button_presser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/ui/key.h"

namespace sb {

namespace {

constexpr double kSecondsBetweenPresses = 0.5;

}  // namespace

void ButtonPresser::EndOfFrame() {
    if (Done()) return;
    const double now = GetEngine().Time().unscaledTime;
    if (now - lastPress_ < kSecondsBetweenPresses + pause_) return;
    // The turn is spent before the entry is tried, so a button that is not found also costs the
    // half second.
    lastPress_ = now;
    pause_ = 0.0;
    const std::string& path = paths_[next_++];
    if (path.starts_with(kWaitPrefix)) {
        Wait(path.substr(std::string_view(kWaitPrefix).size()));
        return;
    }
    if (path.starts_with(kKeyPrefix)) {
        PressKey(path.substr(std::string_view(kKeyPrefix).size()));
        return;
    }
    if (SceneObject* button = GetEngine().Find(path)) {
        GetEngine().Service<InputSystem>().PressButton(*button);
    } else {
        std::fprintf(stderr, "strainbreaker: --press: no active object '%s' in scene %s\n",
                     path.c_str(), GetEngine().ActiveSceneName().c_str());
    }
}

// EndOfFrame adds the half second back: "wait:3" stores 2.5, so the next entry comes after 3
// seconds, and "wait:0" stores -0.5, so it comes at the next call.
void ButtonPresser::Wait(const std::string& seconds) {
    // The command line has checked the number. The wait replaces the usual half second.
    pause_ = std::max(0.0, std::strtod(seconds.c_str(), nullptr)) - kSecondsBetweenPresses;
}

void ButtonPresser::PressKey(const std::string& name) {
    const std::optional<Key> key = KeyFromName(name);
    if (!key) {
        std::fprintf(stderr, "strainbreaker: --press: no key '%s'\n", name.c_str());
        return;
    }
    InputSystem& input = GetEngine().Service<InputSystem>();
    // Both go in together, so no key stays held when a later entry has its turn.
    input.KeyDown(*key);
    input.KeyUp(*key);
}

}  // namespace sb
