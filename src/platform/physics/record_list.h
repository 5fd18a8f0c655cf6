#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace sb {

/// The world's records of one kind (R has a `slot` member), in the order they entered the
/// world. Removal is O(1): the record's slot becomes a hole, and Compact (at a point where no
/// walk is under way) closes the holes once they outnumber the records, so the order holds and
/// nothing is ever searched.
template <class R>
class RecordList {
  public:
    R& Add(std::unique_ptr<R> record) {
        record->slot = items_.size();
        items_.push_back(std::move(record));
        ++count_;
        return *items_.back();
    }
    /// Hands the record back to the caller, leaving a hole.
    std::unique_ptr<R> Take(R& record) {
        --count_;
        return std::move(items_[record.slot]);
    }
    void Compact() {
        if (items_.size() - count_ <= count_) return;
        size_t kept = 0;
        for (auto& item : items_) {
            if (!item) continue;
            item->slot = kept;
            items_[kept++] = std::move(item);
        }
        items_.resize(kept);
    }

    size_t Size() const { return count_; }
    template <class F>
    void ForEach(F&& visit) const {
        for (const auto& item : items_) {
            if (item) visit(*item);
        }
    }

    /// The same for a walk over records scattered in memory: before each visit, the record
    /// `2 * ahead` places further on starts loading, and `soon(record)` is called for the one
    /// `ahead` places on (loaded by then) to start loading what the visit will read.
    template <class F, class Soon>
    void ForEach(F&& visit, size_t ahead, Soon&& soon) const {
        const size_t n = items_.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + 2 * ahead < n) __builtin_prefetch(items_[i + 2 * ahead].get());
            if (i + ahead < n && items_[i + ahead]) soon(*items_[i + ahead]);
            if (items_[i]) visit(*items_[i]);
        }
    }

  private:
    std::vector<std::unique_ptr<R>> items_;
    size_t count_ = 0;
};

}  // namespace sb
