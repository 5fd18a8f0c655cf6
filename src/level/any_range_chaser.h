#pragma once

namespace sb {

/// An enemy's path follower as the level controller sees it: the last few enemies of a level
/// are told to chase the player from any distance, so that none waits out of range.
class AnyRangeChaser {
  public:
    /// From now on the target is noticed at any distance.
    virtual void ChaseAtAnyRange() = 0;

  protected:
    ~AnyRangeChaser() = default;
};

}  // namespace sb
