#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/core/engine_service.h"
#include "platform/timeline/timeline_asset.h"

namespace sb {

/// Keeps the timeline files loaded once per run.
class TimelineLibrary : public EngineService {
  public:
    explicit TimelineLibrary(Engine& engine) : EngineService(engine, ServiceRank::kTimeline) {}

    /// A timeline from assets/timelines/NAME.json. Null, with `error` set, for an unknown name
    /// or a damaged file.
    TimelineAssetHandle Load(std::string_view name, std::string& error);

  private:
    std::map<std::string, TimelineAssetHandle, std::less<>> timelines_;
};

}  // namespace sb
