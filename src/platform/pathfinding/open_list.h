#pragma once

#include <cstdint>
#include <vector>

namespace sb {

/// Min-heap (four children per node: shallower than a binary heap, and the children share a
/// cache line) of search frontier entries by estimated total cost. Entries are never updated
/// in place: a cheaper route pushes a new entry and the search skips the stale one when popped.
class OpenList {
  public:
    struct Entry {
        double f;     ///< cost so far plus the heuristic
        float depth;  ///< cost so far, only to break ties
        std::int32_t node;
    };

    void Clear() { heap_.clear(); }
    bool Empty() const { return heap_.empty(); }
    std::size_t Size() const { return heap_.size(); }

    void Push(Entry e) {
        std::size_t i = heap_.size();
        heap_.push_back(e);
        while (i > 0) {
            const std::size_t parent = (i - 1) / kArity;
            if (!Before(e, heap_[parent])) break;
            heap_[i] = heap_[parent];
            i = parent;
        }
        heap_[i] = e;
    }

    Entry Pop() {
        const Entry top = heap_.front();
        const Entry last = heap_.back();
        heap_.pop_back();
        const std::size_t n = heap_.size();
        if (n == 0) return top;
        std::size_t i = 0;
        while (true) {
            const std::size_t first = kArity * i + 1;
            if (first >= n) break;
            const std::size_t end = first + kArity < n ? first + kArity : n;
            std::size_t best = first;
            for (std::size_t c = first + 1; c < end; ++c) {
                if (Before(heap_[c], heap_[best])) best = c;
            }
            if (!Before(heap_[best], last)) break;
            heap_[i] = heap_[best];
            i = best;
        }
        heap_[i] = last;
        return top;
    }

  private:
    static constexpr std::size_t kArity = 4;

    // Ties on f go to the deeper entry: it is usually nearer the goal, so fewer nodes open.
    static bool Before(const Entry& a, const Entry& b) {
        return a.f < b.f || (a.f == b.f && a.depth > b.depth);
    }

    std::vector<Entry> heap_;
};

}  // namespace sb
