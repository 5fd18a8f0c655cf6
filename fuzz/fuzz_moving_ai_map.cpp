// Feeds arbitrary text to the grid benchmark readers, as a map and as a scenario. A rejected
// file must give a reason; an accepted map is searched between its first and last open cells by
// both searches, which must agree on the length of the optimal path.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz_assets.h"
#include "platform/pathfinding/a_star_search.h"
#include "platform/pathfinding/grid_map.h"
#include "platform/pathfinding/grid_path.h"
#include "platform/pathfinding/jump_point_search.h"
#include "platform/pathfinding/jump_table.h"
#include "platform/pathfinding/moving_ai_reader.h"
#include "platform/pathfinding/search_scratch.h"

namespace {

using sb::fuzz::Fail;

void SearchBothWays(const sb::GridMap& map) {
    sb::GridCell first{-1, -1};
    sb::GridCell last{-1, -1};
    for (int y = 0; y < map.Height(); ++y) {
        for (int x = 0; x < map.Width(); ++x) {
            if (!map.IsWalkable({x, y})) continue;
            if (first.x < 0) first = {x, y};
            last = {x, y};
        }
    }
    if (first.x < 0) return;
    sb::SearchScratch scratch;
    sb::GridPath reference;
    sb::AStarSearch(map).Find(first, last, scratch, reference);
    const sb::JumpTable table(map);
    sb::GridPath jumped;
    sb::JumpPointSearch(table).Find(first, last, scratch, jumped);
    if (reference.found != jumped.found) Fail("the searches disagree on whether a path exists");
    if (reference.found && std::abs(reference.length - jumped.length) > 1e-6)
        Fail("the searches disagree on the optimal length");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    sb::GridMap map;
    std::istringstream mapText(text);
    if (sb::MovingAiReader::ReadMap(mapText, map, error)) {
        SearchBothWays(map);
    } else if (error.empty()) {
        Fail("a rejected map gave no reason");
    }
    error.clear();
    sb::MovingAiScenario scenario;
    std::istringstream scenarioText(text);
    if (!sb::MovingAiReader::ReadScenario(scenarioText, scenario, error) && error.empty())
        Fail("a rejected scenario gave no reason");
    return 0;
}
