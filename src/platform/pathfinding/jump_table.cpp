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
    walkable_.assign(static_cast<std::size_t>(stride_) * (height_ + 2), 0);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) walkable_[PaddedAt(x, y)] = map.IsWalkable({x, y});
    }
    distance_.assign(static_cast<std::size_t>(CellCount()) * 8, 0);
    forced_.assign(static_cast<std::size_t>(CellCount()), 0);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            unsigned bits = 0;
            for (int d = 0; d < 8; d += 2) bits |= ForcedSides(x, y, d) << d;
            forced_[y * width_ + x] = static_cast<std::uint8_t>(bits);
        }
    }
    // Diagonal runs stop where a straight run from their cells is, so straight ones come first.
    for (int d = 0; d < 8; d += 2) BuildDirection(d);
    for (int d = 1; d < 8; d += 2) BuildDirection(d);
    LabelComponents();
    fingerprint_ = Digest();
}

// Flood fill by straight steps; each walkable cell gets the number of its connected part.
void JumpTable::LabelComponents() {
    component_.assign(static_cast<std::size_t>(CellCount()), -1);
    std::vector<int> stack;
    int parts = 0;
    for (int first = 0; first < CellCount(); ++first) {
        if (component_[first] >= 0 || !Walkable(first)) continue;
        component_[first] = parts;
        stack.push_back(first);
        while (!stack.empty()) {
            const int cell = stack.back();
            stack.pop_back();
            const int x = cell % width_;
            const int y = cell / width_;
            for (int d = 0; d < 8; d += 2) {
                const int nx = x + D::kDx[d];
                const int ny = y + D::kDy[d];
                const int next = ny * width_ + nx;
                if (!Free(nx, ny) || component_[next] >= 0) continue;
                component_[next] = parts;
                stack.push_back(next);
            }
        }
        ++parts;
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

unsigned JumpTable::ForcedSides(int x, int y, int direction) const {
    const int bx = x - D::kDx[direction];
    const int by = y - D::kDy[direction];
    unsigned sides = 0;
    for (int bit = 0; bit < 2; ++bit) {
        const int side = D::Turn(direction, bit == 0 ? 2 : 6);
        const int sx = D::kDx[side];
        const int sy = D::kDy[side];
        if (Free(x + sx, y + sy) && !Free(bx + sx, by + sy)) sides |= 1u << bit;
    }
    return sides;
}

bool JumpTable::Forced(int x, int y, int direction) const {
    return ForcedSides(x, y, direction) != 0;
}

// Jump from (x, y) given the jump already computed for the next cell along the direction.
int JumpTable::StraightRun(int x, int y, int direction) const {
    const int nx = x + D::kDx[direction];
    const int ny = y + D::kDy[direction];
    if (!Free(nx, ny)) return 0;
    if (Forced(nx, ny, direction)) return 1;
    const int next = distance_[(ny * width_ + nx) * 8 + direction];
    return next > 0 ? next + 1 : next - 1;
}

int JumpTable::DiagonalRun(int x, int y, int direction) const {
    const int dx = D::kDx[direction];
    const int dy = D::kDy[direction];
    if (!Free(x + dx, y) || !Free(x, y + dy) || !Free(x + dx, y + dy)) return 0;
    const int next = ((y + dy) * width_ + x + dx) * 8;
    if (distance_[next + D::Turn(direction, 7)] > 0 ||
        distance_[next + D::Turn(direction, 1)] > 0) {
        return 1;
    }
    const int onward = distance_[next + direction];
    return onward > 0 ? onward + 1 : onward - 1;
}

// Cells are visited so that the next cell along the direction is always done first.
void JumpTable::BuildDirection(int direction) {
    const int dx = D::kDx[direction];
    const int dy = D::kDy[direction];
    const bool diagonal = D::IsDiagonal(direction);
    for (int i = 0; i < height_; ++i) {
        const int y = dy > 0 ? height_ - 1 - i : i;
        for (int j = 0; j < width_; ++j) {
            const int x = dx > 0 ? width_ - 1 - j : j;
            if (!Free(x, y)) continue;
            const int run = diagonal ? DiagonalRun(x, y, direction) : StraightRun(x, y, direction);
            distance_[(y * width_ + x) * 8 + direction] = static_cast<std::int16_t>(run);
        }
    }
}

}  // namespace sb
