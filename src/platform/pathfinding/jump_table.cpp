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
    forced_.assign(static_cast<std::size_t>(CellCount()), 0);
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

// Flood fill by straight steps; each walkable cell gets the number of its connected part.
void JumpTable::LabelComponents() {
    component_.assign(static_cast<std::size_t>(CellCount()), -1);
    struct Reached {
        int cell;
        int padded;
    };
    std::vector<Reached> stack;
    const int cellStep[4] = {1, width_, -1, -width_};  // the straight directions, in order
    const int paddedStep[4] = {step_[0], step_[2], step_[4], step_[6]};
    int parts = 0;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const int first = y * width_ + x;
            if (component_[first] >= 0 || !Free(x, y)) continue;
            component_[first] = parts;
            stack.push_back({first, PaddedAt(x, y)});
            while (!stack.empty()) {
                const Reached at = stack.back();
                stack.pop_back();
                for (int d = 0; d < 4; ++d) {
                    const Reached next{at.cell + cellStep[d], at.padded + paddedStep[d]};
                    if (!walkable_[next.padded] || component_[next.cell] >= 0) continue;
                    component_[next.cell] = parts;
                    stack.push_back(next);
                }
            }
            ++parts;
        }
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
// d + 1 the same for the side d - 90 degrees; written out per direction, the row loop is plain
// byte arithmetic the compiler can vectorise.
void JumpTable::FindForcedNeighbours() {
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* m = walkable_.data() + PaddedAt(0, y);
        const std::uint8_t* u = m + stride_;  // the row above (+y)
        const std::uint8_t* d = m - stride_;  // the row below (-y)
        std::uint8_t* out = forced_.data() + static_cast<std::size_t>(y) * width_;
        for (int x = 0; x < width_; ++x) {
            const unsigned bits = (u[x] & ~u[x - 1] & 1u) << 0 |      // +x: side +y
                                  (d[x] & ~d[x - 1] & 1u) << 1 |      //     side -y
                                  (m[x - 1] & ~d[x - 1] & 1u) << 2 |  // +y: side -x
                                  (m[x + 1] & ~d[x + 1] & 1u) << 3 |  //     side +x
                                  (d[x] & ~d[x + 1] & 1u) << 4 |      // -x: side -y
                                  (u[x] & ~u[x + 1] & 1u) << 5 |      //     side +y
                                  (m[x + 1] & ~u[x + 1] & 1u) << 6 |  // -y: side +x
                                  (m[x - 1] & ~u[x - 1] & 1u) << 7;   //     side -x
            out[x] = static_cast<std::uint8_t>(bits);
        }
    }
}

// Each direction's jumps are worked out in a plane of their own, laid out as the padded cells
// (its border stays 0, a wall), so that a cell's jump reads its neighbour's in the same plane
// at a fixed offset; the planes are then interleaved into the table's per-cell layout.
void JumpTable::BuildJumps() {
    const std::size_t padded = walkable_.size();
    std::vector<std::uint8_t> forced(padded, 0);
    for (int y = 0; y < height_; ++y) {
        std::memcpy(forced.data() + PaddedAt(0, y),
                    forced_.data() + static_cast<std::size_t>(y) * width_,
                    static_cast<std::size_t>(width_));
    }
    std::vector<std::int16_t> planes(padded * 8, 0);
    // Diagonal runs stop where a straight run from their cells is, so straight ones come first.
    BuildDirection<0>(planes.data(), forced.data());
    BuildDirection<2>(planes.data(), forced.data());
    BuildDirection<4>(planes.data(), forced.data());
    BuildDirection<6>(planes.data(), forced.data());
    BuildDirection<1>(planes.data(), forced.data());
    BuildDirection<3>(planes.data(), forced.data());
    BuildDirection<5>(planes.data(), forced.data());
    BuildDirection<7>(planes.data(), forced.data());
    distance_.resize(static_cast<std::size_t>(CellCount()) * 8);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const std::size_t from = static_cast<std::size_t>(PaddedAt(x, y));
            std::int16_t* to = distance_.data() + (static_cast<std::size_t>(y) * width_ + x) * 8;
            for (std::size_t d = 0; d < 8; ++d) to[d] = planes[d * padded + from];
        }
    }
}

// Cells are visited so that the next cell along the direction is always done first, and a
// cell's jump is made from the next one's: a wall (or the edge) ends it, a cell with a forced
// neighbour or (diagonally) a straight jump point is a jump point itself. Across the direction
// the cells of a row do not depend on each other, and the loop has no branches to vectorise.
template <int kDirection>
void JumpTable::BuildDirection(std::int16_t* planes, const std::uint8_t* forced) const {
    constexpr int dx = D::kDx[kDirection];
    constexpr int dy = D::kDy[kDirection];
    const std::size_t padded = walkable_.size();
    const std::uint8_t* walkable = walkable_.data();
    std::int16_t* plane = planes + kDirection * padded;
    const std::int16_t* left = planes + D::Turn(kDirection, 7) * padded;
    const std::int16_t* right = planes + D::Turn(kDirection, 1) * padded;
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
