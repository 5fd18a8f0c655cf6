#pragma once

#include <string>
#include <vector>

#include "platform/core/engine_service.h"

namespace sb {

/// Presses buttons named by path (from a root object) one after another, through the input
/// model as a tap would, half a second of real time apart, so that a run can be brought to a
/// screen that only other screens lead to (for screenshots). A path with no active object by
/// its turn is reported once and skipped. "key:NAME" presses a key instead ("key:Tab"), and
/// "wait:SECONDS" lets that much more real time pass before the next press (a video, a
/// dialogue typing out).
class ButtonPresser : public EngineService {
  public:
    /// Runs after the autoplay bot, whose rank is kGame.
    static constexpr ServiceRank kRank =
        static_cast<ServiceRank>(static_cast<int>(ServiceRank::kGame) + 1);

    explicit ButtonPresser(Engine& engine) : EngineService(engine, kRank) {}

    void SetPresses(std::vector<std::string> paths) { paths_ = std::move(paths); }
    bool Done() const { return next_ >= paths_.size(); }

    void EndOfFrame() override;

  private:
    static constexpr const char* kKeyPrefix = "key:";
    static constexpr const char* kWaitPrefix = "wait:";

    void PressKey(const std::string& name);
    void Wait(const std::string& seconds);

    std::vector<std::string> paths_;
    size_t next_ = 0;
    double lastPress_ = 0.0;
    /// Extra time before the next press, from a wait.
    double pause_ = 0.0;
};

}  // namespace sb
