// Feeds arbitrary text to the two project settings files an engine reads at start: the text
// before the first line "%%" is layers.json, the rest physics.json. Damaged settings must be
// reported and leave sensible ones; the resulting world must step two touching bodies.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_assets.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/physics/physics_world.h"

namespace {

// One folder serves every input in the process, so a settings file left by one input would be read
// by the next unless it is overwritten or removed.
sb::fuzz::TemporaryAssets& Folder() {
    static sb::fuzz::TemporaryAssets folder(false);
    return folder;
}

using sb::fuzz::Fail;

// Unnamed layers are skipped. Names may repeat: if layers 3 and 8 share one, finding 3 for both
// passes, but finding 8 for layer 3 fails.
void CheckLayers(const sb::Layers& layers) {
    for (int i = 0; i < sb::Layers::kCount; ++i) {
        if (layers.Name(i).empty()) continue;
        const auto found = layers.Find(layers.Name(i));
        if (!found || *found > i) Fail("a layer's name does not find it");
    }
}

// Goes through both orders of each pair, and each layer with itself. The mask holds the layers
// that do collide, the opposite of the ignore flag, so equal values are the failure.
void CheckMatrix(const sb::PhysicsWorld& world) {
    for (int a = 0; a < sb::Layers::kCount; ++a) {
        for (int b = 0; b < sb::Layers::kCount; ++b) {
            if (world.GetIgnoreLayerCollision(a, b) != world.GetIgnoreLayerCollision(b, a))
                Fail("the collision matrix is not symmetric");
            if (world.CollisionMask(a).Contains(b) == world.GetIgnoreLayerCollision(a, b))
                Fail("the collision mask disagrees with the matrix");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A separator on the very first line has no newline before it, hence the separate test and the
    // skip of 3 rather than 4. For "{}\n%%\n[]" split is 2 and physics starts at 6; for "%%\n[]"
    // split is 0, layers.json is empty and physics starts at 3.
    const size_t split = text.rfind("%%\n", 0) == 0 ? 0 : text.find("\n%%\n");
    const bool hasPhysics = split != std::string::npos;
    Folder().Write("layers.json", text.substr(0, split));
    if (hasPhysics) {
        Folder().Write("physics.json", text.substr(split + (split == 0 ? 3 : 4)));
    } else {
        Folder().Remove("physics.json");
    }
    // Layers are given as numbers, so the scene does not depend on which names the input defines.
    Folder().Write("scenes/Fuzz.json", R"({"objects": [
        {"name": "A", "layer": 8, "components": [
            {"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}]},
        {"name": "B", "layer": 9, "position": [0.5, 0], "components": [
            {"type": "Rigidbody2D"}, {"type": "CircleCollider2D"}]}]})");
    // Made after the settings are written, since they are read when the engine starts.
    auto engine = Folder().MakeEngine();
    CheckLayers(engine->GetLayers());
    auto& world = engine->Service<sb::PhysicsWorld>();
    CheckMatrix(world);
    if (!engine->LoadScene("Fuzz")) Fail("settings broke a scene of layer numbers");
    for (int i = 0; i < 3; ++i) engine->Frame(0.05f);
    // The hit is ignored; the query just has to finish without fault.
    world.Raycast({-5, 0}, {1, 0});
    return 0;
}
