#pragma once

namespace sb {

/// The level's upgrade bench as its doorways see it: while it is unused, an open doorway
/// stays solid and reminds the player of it. The bench itself lives above the level flow.
class LevelBench {
  public:
    /// The bench counts as used, so the doorways let the player through.
    virtual bool HasBeenUsed() const = 0;

  protected:
    ~LevelBench() = default;
};

}  // namespace sb
