#include "platform/timeline/timeline_library.h"

#include "platform/services/asset_files.h"

namespace sb {

TimelineAssetHandle TimelineLibrary::Load(std::string_view name, std::string& error) {
    if (auto it = timelines_.find(name); it != timelines_.end()) return it->second;
    const auto text = ReadAssetText(GetEngine(), "timeline", "timelines", name, "json", error);
    if (!text) return nullptr;
    TimelineAssetHandle timeline = TimelineAsset::Parse(std::string(name), *text, error);
    if (timeline) timelines_.emplace(std::string(name), timeline);
    return timeline;
}

}  // namespace sb
