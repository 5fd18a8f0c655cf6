#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/pathfinding/grid_map.h"
#include "platform/pathfinding/path_result.h"

namespace sb {

/// Answers of recent searches by the cells their ends fall in. On an unchanged grid a search's
/// answer depends on nothing but those two cells (snapping, search and waypoints all work on
/// cells), so a later request between the same cells can take the kept answer instead of
/// searching again. The owner forgets everything whenever the grid changes.
///
/// An answer is kept for at least kSweepBatches batches after its last use and dropped within
/// twice that, so a crowd asking from the same cells keeps its answers while those of a goal
/// left behind go.
class PathAnswerCache {
  public:
    using Answer = std::shared_ptr<const PathResult>;
    struct Key {
        GridCell from;
        GridCell to;
        bool operator==(const Key&) const = default;
    };
    static constexpr std::uint64_t kSweepBatches = 64;
    /// Past this many answers everything is forgotten at the next sweep (bounds the memory
    /// when requests come from ever new cells).
    static constexpr std::size_t kMaxAnswers = 1 << 16;

    /// The answer kept for `key`, counted as used in this batch; null when there is none.
    const Answer* Find(const Key& key);
    /// Keeps `answer` for `key` (replacing any kept one).
    void Keep(const Key& key, Answer answer);
    /// Forgets every answer.
    void Clear();
    /// Ends a batch of requests; every kSweepBatches batches drops the answers unused since
    /// the sweep before.
    void EndBatch();
    std::size_t Size() const { return count_; }

  private:
    /// An open-addressed slot; `lastUsed` 0 marks it empty (batches count from 1).
    struct Slot {
        Key key;
        std::uint64_t lastUsed = 0;
        Answer answer;
    };
    static std::size_t Hash(const Key& key);
    /// The slot holding `key`, or the empty one where it would go.
    Slot& SlotFor(const Key& key);
    /// Puts every kept answer with lastUsed >= `oldest` into a table of `capacity` slots.
    void Rebuild(std::size_t capacity, std::uint64_t oldest);

    static constexpr std::size_t kFirstCapacity = 64;

    std::vector<Slot> slots_;  // a power of two in size, at most half full
    std::size_t count_ = 0;
    std::uint64_t batch_ = 1;
};

}  // namespace sb
