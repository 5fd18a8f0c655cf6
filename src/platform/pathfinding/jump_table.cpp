#include "platform/pathfinding/jump_table.h"

#include <cstring>

#include "platform/pathfinding/grid_direction.h"

namespace sb {

using D = GridDirection;

void JumpTable::Build(const GridMap& map) {
    width_ = map.Width();
    height_ = map.Height();
    stride_ = width_ + 2;
    version_ = map.Version();
    for (int d = 0; d < 8; ++d) step_[d] = D::kDy[d] * stride_ + D::kDx[d];
    walkable_.assign(static_cast<std::size_t>(stride_) * (height_ + 2), 0);
    const std::uint8_t* cells = map.Cells().data();
    for (int y = 0; y < height_; ++y) {
        std::memcpy(walkable_.data() + PaddedAt(0, y), cells + static_cast<std::size_t>(y) * width_,
                    static_cast<std::size_t>(width_));
    }
    forced_.assign(walkable_.size(), 0);
    FindForcedNeighbours();
    BuildJumps();
    LabelComponents();
    fingerprint_ = Digest();
}

bool JumpTable::Matches(const GridMap& map) const {
    if (map.Width() != width_ || map.Height() != height_ || walkable_.empty()) return false;
    const std::uint8_t* cells = map.Cells().data();
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = cells + static_cast<std::size_t>(y) * width_;
        if (std::memcmp(row, walkable_.data() + PaddedAt(0, y), width_) != 0) return false;
    }
    return true;
}

// Straight steps join the cells of a row's run of free cells, and two runs of neighbouring rows
// that share a column; runs are merged in a forest of their own. Parts are numbered in the
// order of their first cell, row after row.
void JumpTable::LabelComponents() {
    component_.assign(static_cast<std::size_t>(CellCount()), -1);
    std::vector<std::int32_t> parent;  // per run: a run of the same part, the root its own
    const auto root = [&parent](std::int32_t run) {
        while (parent[run] != run) run = parent[run] = parent[parent[run]];
        return run;
    };
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* free = walkable_.data() + PaddedAt(0, y);
        std::int32_t* label = component_.data() + static_cast<std::size_t>(y) * width_;
        const std::int32_t* below = y > 0 ? label - width_ : nullptr;  // the runs of the row below
        for (int x = 0; x < width_;) {
            if (!free[x]) {
                ++x;
                continue;
            }
            const auto run = static_cast<std::int32_t>(parent.size());
            parent.push_back(run);
            std::int32_t joined = -1;  // the run below last merged with
            for (; x < width_ && free[x]; ++x) {
                label[x] = run;
                if (!below || below[x] < 0 || below[x] == joined) continue;
                joined = below[x];
                const std::int32_t a = root(run);
                const std::int32_t b = root(joined);
                // The older run stays the root: it holds the part's first cell.
                if (a != b) parent[std::max(a, b)] = std::min(a, b);
            }
        }
    }
    std::vector<std::int32_t> part(parent.size(), -1);
    std::int32_t parts = 0;
    for (std::size_t run = 0; run < parent.size(); ++run) {
        const std::int32_t r = root(static_cast<std::int32_t>(run));
        if (part[r] < 0) part[r] = parts++;
        part[run] = part[r];
    }
    for (std::int32_t& cell : component_) {
        if (cell >= 0) cell = part[cell];
    }
}

// FNV-1a over the size and the walkable cells, eight cells a step.
std::uint64_t JumpTable::Digest() const {
    constexpr std::uint64_t kPrime = 0x100000001b3ull;
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&](std::uint64_t word) { hash = (hash ^ word) * kPrime; };
    mix(static_cast<std::uint64_t>(width_) << 32 | static_cast<std::uint32_t>(height_));
    const std::size_t n = walkable_.size();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, walkable_.data() + i, 8);
        mix(word);
    }
    for (; i < n; ++i) mix(walkable_[i]);
    return hash;
}

// Blocked cells get their bits too: the search copies every cell's. For each straight d: bit d
// when the side d + 90 degrees is free while the cell one step back has that side blocked, bit
// d + 1 the same for the side d - 90 degrees. A free cell is the byte 1, so eight cells are
// worked out at once in a 64-bit word: each term is 0 or 1 in every byte, and shifting the
// word moves each byte's bit within the byte.
void JumpTable::FindForcedNeighbours() {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const auto word = [](const std::uint8_t* at) {
        std::uint64_t w;
        std::memcpy(&w, at, sizeof w);
        return w;
    };
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* m = walkable_.data() + PaddedAt(0, y);
        const std::uint8_t* u = m + stride_;  // the row above (+y)
        const std::uint8_t* d = m - stride_;  // the row below (-y)
        std::uint8_t* out = forced_.data() + PaddedAt(0, y);
        int x = 0;
        for (; x + 8 <= width_; x += 8) {
            const std::uint64_t uc = word(u + x), ul = word(u + x - 1), ur = word(u + x + 1);
            const std::uint64_t dc = word(d + x), dl = word(d + x - 1), dr = word(d + x + 1);
            const std::uint64_t ml = word(m + x - 1), mr = word(m + x + 1);
            const std::uint64_t bits = (uc & ~ul & kOnes) << 0 |  // +x: side +y
                                       (dc & ~dl & kOnes) << 1 |  //     side -y
                                       (ml & ~dl & kOnes) << 2 |  // +y: side -x
                                       (mr & ~dr & kOnes) << 3 |  //     side +x
                                       (dc & ~dr & kOnes) << 4 |  // -x: side -y
                                       (uc & ~ur & kOnes) << 5 |  //     side +y
                                       (mr & ~ur & kOnes) << 6 |  // -y: side +x
                                       (ml & ~ul & kOnes) << 7;   //     side -x
            std::memcpy(out + x, &bits, sizeof bits);
        }
        for (; x < width_; ++x) {
            const unsigned bits = (u[x] & ~u[x - 1] & 1u) << 0 | (d[x] & ~d[x - 1] & 1u) << 1 |
                                  (m[x - 1] & ~d[x - 1] & 1u) << 2 |
                                  (m[x + 1] & ~d[x + 1] & 1u) << 3 | (d[x] & ~d[x + 1] & 1u) << 4 |
                                  (u[x] & ~u[x + 1] & 1u) << 5 | (m[x + 1] & ~u[x + 1] & 1u) << 6 |
                                  (m[x - 1] & ~u[x - 1] & 1u) << 7;
            out[x] = static_cast<std::uint8_t>(bits);
        }
    }
}

// Each direction's jumps are worked out in a plane of their own, laid out as the padded cells
// (its border stays 0, a wall), so that a cell's jump reads its neighbour's in the same plane
// at a fixed offset.
void JumpTable::BuildJumps() {
    planes_.assign(walkable_.size() * 8, 0);
    // Diagonal runs stop where a straight run from their cells is, so straight ones come first.
    BuildDirection<0>();
    BuildDirection<2>();
    BuildDirection<4>();
    BuildDirection<6>();
    BuildDirection<1>();
    BuildDirection<3>();
    BuildDirection<5>();
    BuildDirection<7>();
}

// Cells are visited so that the next cell along the direction is always done first, and a
// cell's jump is made from the next one's: a wall (or the edge) ends it, a cell with a forced
// neighbour or (diagonally) a straight jump point is a jump point itself. Across the direction
// the cells of a row do not depend on each other, and the loop has no branches to vectorise.
template <int kDirection>
void JumpTable::BuildDirection() {
    constexpr int dx = D::kDx[kDirection];
    constexpr int dy = D::kDy[kDirection];
    const std::uint8_t* walkable = walkable_.data();
    const std::uint8_t* forced = forced_.data();
    std::int16_t* plane = planes_.data() + kDirection * walkable_.size();
    const std::int16_t* left = Plane(D::Turn(kDirection, 7));
    const std::int16_t* right = Plane(D::Turn(kDirection, 1));
    const int ahead = dy * stride_ + dx;
    const auto jump = [&](int p) {
        const int q = p + ahead;
        const int next = plane[q];
        const int onward = next > 0 ? next + 1 : next - 1;
        if constexpr (D::IsDiagonal(kDirection)) {
            const bool open =
                walkable[p] & walkable[p + dx] & walkable[p + dy * stride_] & walkable[q];
            const bool stop = left[q] > 0 || right[q] > 0;
            return static_cast<std::int16_t>(open ? (stop ? 1 : onward) : 0);
        } else {
            const bool open = walkable[p] & walkable[q];
            const bool stop = ((forced[q] >> kDirection) & 3u) != 0;
            return static_cast<std::int16_t>(open ? (stop ? 1 : onward) : 0);
        }
    };
    for (int i = 0; i < height_; ++i) {
        const int y = dy > 0 ? height_ - 1 - i : i;
        const int row = PaddedAt(0, y);
        if constexpr (dy == 0) {
            for (int j = 0; j < width_; ++j) {
                const int p = row + (dx > 0 ? width_ - 1 - j : j);
                plane[p] = jump(p);
            }
        } else {
            for (int x = 0; x < width_; ++x) plane[row + x] = jump(row + x);
        }
    }
}

}  // namespace sb
