/*
 * Loads timelines through a cache by name, so a second request returns the same handle without
 * reading the file.
 */
#include "platform/timeline/timeline_library.h"

#include "platform/services/asset_files.h"

namespace sb {

TimelineAssetHandle TimelineLibrary::Load(std::string_view name, std::string& error) {
    return LoadJsonAsset(GetEngine(), timelines_, "timeline", "timelines", name, error,
                         &TimelineAsset::Parse);
}

}  // namespace sb
