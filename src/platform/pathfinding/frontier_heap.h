#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sb {

/// The jump point search's frontier: a four-ary min-heap in the order of OpenList (estimated total
/// cost, ties to the deeper entry, equal entries as the heap leaves them), built for speed.
/// Costs are kept as the bit patterns of non-negative numbers, which order like the numbers, so
/// every comparison is integer work without branches; the smallest of four children is found by
/// a branch-free tournament, since which child wins is as good as random to the processor.
/// Entries are never updated in place: a cheaper route pushes a new entry and the search skips
/// the stale one when popped.
class FrontierHeap {
  public:
    struct Entry {
        std::uint64_t f;      ///< bits of the cost so far plus the heuristic (a double, >= 0)
        std::uint32_t depth;  ///< bits of the cost so far (a float, >= 0), complemented
        std::int32_t node;
    };

    static Entry Make(double f, double depth, std::int32_t node) {
        return {std::bit_cast<std::uint64_t>(f),
                ~std::bit_cast<std::uint32_t>(static_cast<float>(depth)), node};
    }

    void Clear() { size_ = 0; }
    bool Empty() const { return size_ == 0; }
    std::size_t Size() const { return size_; }
    /// The node of the first entry; the heap must not be empty.
    std::int32_t Top() const { return heap_[0].node; }

    void Push(Entry e) {
        if (size_ == heap_.size()) heap_.resize(heap_.empty() ? 64 : heap_.size() * 2);
        Entry* h = heap_.data();
        std::size_t i = size_++;
        while (i > 0) {
            const std::size_t parent = (i - 1) / kArity;
            if (!Before(e, h[parent])) break;
            h[i] = h[parent];
            i = parent;
        }
        h[i] = e;
    }

    /// Removes and returns the first entry; the heap must not be empty.
    std::int32_t Pop() {
        Entry* h = heap_.data();
        const std::int32_t top = h[0].node;
        const Entry last = h[--size_];
        const std::size_t n = size_;
        // The hole at the root goes down along the smallest children to the bottom, with no
        // test against the last entry to stop it early...
        std::size_t i = 0;
        while (true) {
            const std::size_t first = kArity * i + 1;
            std::size_t best;
            if (first + kArity <= n) {
                best = first + SmallestOfFour(h + first);
            } else if (first < n) {
                best = first;
                for (std::size_t c = first + 1; c < n; ++c) {
                    if (Before(h[c], h[best])) best = c;
                }
            } else {
                break;
            }
            h[i] = h[best];
            i = best;
        }
        // ...then the last entry climbs while what is above it is not smaller: it stops where
        // a sift from the top would have, so the heap ends exactly as that leaves it.
        while (i > 0) {
            const std::size_t parent = (i - 1) / kArity;
            if (Before(h[parent], last)) break;
            h[i] = h[parent];
            i = parent;
        }
        h[i] = last;
        return top;
    }

  private:
    static constexpr std::size_t kArity = 4;

    static std::size_t Before(const Entry& a, const Entry& b) {
        return static_cast<std::size_t>((a.f < b.f) | ((a.f == b.f) & (a.depth < b.depth)));
    }

    // The first of the smallest: left wins every tie, as a scan from the left would give.
    static std::size_t SmallestOfFour(const Entry* c) {
        const std::size_t left = Before(c[1], c[0]);
        const std::size_t right = 2 + Before(c[3], c[2]);
        const std::size_t takeRight = Before(c[right], c[left]);
        return left ^ ((left ^ right) & (0 - takeRight));
    }

    std::vector<Entry> heap_;
    std::size_t size_ = 0;
};

}  // namespace sb
