/*
 * Gathers the table's eight jump planes and its forced bits into row-major cells without the
 * padded border, then records the fingerprint by which Sync skips the next copy.
 */
#include "platform/pathfinding/jump_search_cells.h"

namespace sb {

void JumpSearchCells::Copy(const JumpTable& table) {
    cells_.resize(CountOf(table));
    const std::int16_t* planes[8];
    for (int d = 0; d < 8; ++d) planes[d] = table.Plane(d);
    JumpCell* c = cells_.data();
    for (int y = 0; y < table.Height(); ++y) {
        const int row = table.PaddedAt(0, y);
        const std::uint8_t* forced = table.Forced() + row;
        for (int x = 0; x < table.Width(); ++x, ++c) {
            for (int d = 0; d < 8; ++d) c->jump[d] = planes[d][row + x];
            c->g = 0.0;
            c->parent = -1;
            // Forced bits 0x05 become 0x50; Begin raises generation_ before a query, so none runs
            // as generation 0.
            c->stamp = static_cast<std::uint32_t>(forced[x]) << 4;  // generation 0: untouched
        }
    }
    fingerprint_ = table.Fingerprint();
}

}  // namespace sb
