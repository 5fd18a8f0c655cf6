#pragma once

#include <algorithm>
#include <cstdint>

namespace sb {

/// How often something ran and how long it took: total, mean and worst, in milliseconds.
struct PhaseTimes {
    uint64_t count = 0;
    double totalMs = 0.0;
    double worstMs = 0.0;

    void Add(double ms) {
        ++count;
        totalMs += ms;
        worstMs = std::max(worstMs, ms);
    }
    double MeanMs() const { return count ? totalMs / static_cast<double>(count) : 0.0; }
};

}  // namespace sb
