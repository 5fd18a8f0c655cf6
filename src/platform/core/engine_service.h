#pragma once

namespace sb {

class Engine;

/// Where a service runs within each frame phase: lower ranks first. The order is part of the
/// simulation (physics contacts are delivered before particle hits, the window's events reach
/// the input model before it is read), so it is fixed here rather than left to whichever
/// service happened to be made first. Ranks are unique; services outside the engine layer
/// (the autoplay bot, test probes) take ranks from kGame up.
enum class ServiceRank : int {
    kWindow = 100,  // feeds device events to the input model, and draws the frame
    kVideo = 200,
    kUi = 300,
    kInput = 400,
    kPhysics = 500,
    kParticles = 600,  // particles hit colliders where the step left them
    kPathfinding = 700,
    kAnimation = 800,
    kAudio = 900,
    kRender = 1000,
    kQuality = 1100,
    kTimeline = 1200,
    kWebPages = 1300,
    kGame = 10000,
    /// The frame's file writes (FrameEndWriter): after every other service's end of frame,
    /// the game's included, so that what they asked to write there is written in this frame.
    kFileWrites = 1000000,
};

/// A platform service the engine ticks at fixed points of each frame (physics, input,
/// path-finding, audio, drawing...). Services are made on first use through Engine::Service<T>()
/// and live as long as the engine; each phase runs the services by rank.
class EngineService {
  public:
    EngineService(Engine& engine, ServiceRank rank) : engine_(engine), rank_(rank) {}
    EngineService(const EngineService&) = delete;
    EngineService& operator=(const EngineService&) = delete;
    virtual ~EngineService() = default;

    ServiceRank Rank() const { return rank_; }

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
    ServiceRank rank_;
};

}  // namespace sb
