#pragma once

namespace sb {

class Engine;

/// A platform service the engine ticks at fixed points of each frame (physics, input,
/// path-finding, audio, drawing...). Services are made on first use through Engine::Service<T>()
/// and live as long as the engine; each phase runs the services in the order they were made.
class EngineService {
  public:
    explicit EngineService(Engine& engine) : engine_(engine) {}
    EngineService(const EngineService&) = delete;
    EngineService& operator=(const EngineService&) = delete;
    virtual ~EngineService() = default;

    /// After a scene switch, before input (frame step 1).
    virtual void OnSceneSwitched() {}
    /// Devices are read and pointer events reach widgets (step 2).
    virtual void ReadInput() {}
    /// One physics step of `dt` game seconds, after every FixedUpdate (step 3).
    virtual void PhysicsStep(float /*dt*/) {}
    /// After the frame's updates, beside the routines (step 5).
    virtual void AfterUpdate() {}
    /// After LateUpdate: drawing (step 7).
    virtual void Draw() {}
    /// After the end-of-frame routines and destruction (end of step 9).
    virtual void EndOfFrame() {}

  protected:
    Engine& GetEngine() const { return engine_; }

  private:
    Engine& engine_;
};

}  // namespace sb
