/*
 * Drives an engine through random object changes, drawing each choice from one seeded generator
 * that the callbacks share, so the same seed and callbacks repeat the walk.
 */
#include "support/object_churn.h"

namespace sb::testing {

SceneObject* ObjectChurn::Pick() {
    // Objects destroyed since the last round, directly or otherwise, leave empty references.
    std::erase_if(objects_, [](const Weak<SceneObject>& w) { return !w; });
    if (objects_.empty()) return nullptr;
    return objects_[draw_() % objects_.size()].Get();
}

std::string ObjectChurn::Round(int round) {
    const unsigned action = draw_() % 8;
    SceneObject* some = Pick();
    std::string what = "round ";
    what.append(std::to_string(round)).append(", action ").append(std::to_string(action));
    // With nothing left alive, any action creates an object at the root.
    if (action <= 1 || !some) {
        Transform* parent = some && action == 1 ? &some->GetTransform() : nullptr;
        SceneObject& o = engine_.CreateObject('o' + std::to_string(round), parent);
        made_(o, draw_);
        objects_.emplace_back(&o);
    } else if (action <= 3) {
        changed_(*some, draw_);
    } else if (action == 4) {
        engine_.Destroy(*some);
    } else if (action == 5) {
        some->SetActive(!some->ActiveSelf());
    } else {
        engine_.Frame(1.0f / 60.0f);
        what += " (after a frame)";
    }
    return what;
}

}  // namespace sb::testing
