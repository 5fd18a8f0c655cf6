#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/circle_collider_2d.h"
#include "platform/physics/collision_2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody_2d.h"
#include "support/test_engine.h"

namespace sb::testing {

/// Writes every contact callback its object hears as "Receiver enter Other",
/// "Receiver exit Other" or "Receiver hit Other"; optional hooks run after the note.
class ContactRecorder : public Component {
  public:
    std::vector<std::string>* log = nullptr;
    std::function<void(Collider2D&)> onEnter;
    std::function<void(const Collision2D&)> onHit;
    Collision2D lastHit;

    void OnTriggerEnter2D(Collider2D& other) override {
        Note("enter", other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit2D(Collider2D& other) override { Note("exit", other); }
    void OnCollisionEnter2D(const Collision2D& collision) override {
        lastHit = collision;
        Note("hit", *collision.collider);
        if (onHit) onHit(collision);
    }

  private:
    void Note(const char* what, Collider2D& other) {
        log->push_back(GetObject().name + " " + what + " " + other.GetObject().name);
    }
};

/// An engine with one physics step per frame and helpers that build bodies and colliders.
class PhysicsTest : public EngineTest {
  protected:
    void SetUp() override { MakeEngine(); }
    // The engine goes first: objects leaving at teardown still send exits into the log.
    void TearDown() override { engine_.reset(); }

    PhysicsWorld& World() { return GetEngine().Service<PhysicsWorld>(); }

    /// Runs frames of exactly one physics step each.
    void StepPhysics(int steps = 1) {
        for (int i = 0; i < steps; ++i) GetEngine().Frame(GetEngine().Time().fixedDeltaTime);
    }

    SceneObject& Object(const std::string& name, Vector2 position, int layer = 0,
                        Transform* parent = nullptr) {
        SceneObject& o = GetEngine().CreateObject(name, parent);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(position);
        return o;
    }
    /// A static box (no rigid body).
    BoxCollider2D& StaticBox(const std::string& name, Vector2 position, Vector2 size,
                             bool trigger = false, int layer = 0) {
        SceneObject& o = Object(name, position, layer);
        auto& box = o.AddComponent<BoxCollider2D>();
        box.SetSize(size);
        box.SetTrigger(trigger);
        return box;
    }
    /// A dynamic body with a box collider; the body comes first, as scene files usually have it.
    Rigidbody2D& Mover(const std::string& name, Vector2 position, Vector2 size = {0.5f, 0.5f},
                       int layer = 0) {
        SceneObject& o = Object(name, position, layer);
        auto& rb = o.AddComponent<Rigidbody2D>();
        auto& box = o.AddComponent<BoxCollider2D>();
        box.SetSize(size);
        return rb;
    }
    ContactRecorder& Record(SceneObject& o) {
        auto& r = o.AddComponent<ContactRecorder>();
        r.log = &log_;
        return r;
    }
    ContactRecorder& Record(Component& c) { return Record(c.GetObject()); }

    /// The callbacks heard since the last call.
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        out.swap(log_);
        return out;
    }
    /// Steps until something is heard (at most `limit` steps) and returns it.
    std::vector<std::string> StepUntilHeard(int limit = 100) {
        for (int i = 0; i < limit && log_.empty(); ++i) StepPhysics();
        return Heard();
    }

    std::vector<std::string> log_;
};

}  // namespace sb::testing
