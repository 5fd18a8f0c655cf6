#include "platform/pathfinding/jump_search_cells.h"

namespace sb {

void JumpSearchCells::Copy(const JumpTable& table) {
    const std::size_t count = CountOf(table);
    cells_.resize(count);
    const std::int16_t* jumps = table.Distances();
    for (std::size_t i = 0; i < count; ++i) {
        JumpCell& c = cells_[i];
        for (int d = 0; d < 8; ++d) c.jump[d] = jumps[i * 8 + static_cast<std::size_t>(d)];
        c.g = 0.0;
        c.parent = -1;
        c.stamp = table.ForcedBits(static_cast<int>(i)) << 4;  // generation 0: untouched
    }
    fingerprint_ = table.Fingerprint();
}

}  // namespace sb
