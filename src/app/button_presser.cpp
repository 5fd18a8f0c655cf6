#include "app/button_presser.h"

#include <cstdio>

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
    if (now - lastPress_ < kSecondsBetweenPresses) return;
    lastPress_ = now;
    const std::string& path = paths_[next_++];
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

void ButtonPresser::PressKey(const std::string& name) {
    const std::optional<Key> key = KeyFromName(name);
    if (!key) {
        std::fprintf(stderr, "strainbreaker: --press: no key '%s'\n", name.c_str());
        return;
    }
    InputSystem& input = GetEngine().Service<InputSystem>();
    input.KeyDown(*key);
    input.KeyUp(*key);
}

}  // namespace sb
