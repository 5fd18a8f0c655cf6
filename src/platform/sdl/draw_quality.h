#pragma once

namespace sb {

/// How much drawing work the quality level buys.
struct DrawQuality {
    /// Linear texture filtering (else nearest: blocky when scaled).
    bool smooth = true;
    /// Draw every n-th particle (1: all of them), each drawn larger to keep the look.
    int particleStride = 1;
    /// Bright tints (channels above 1) get an extra additive pass.
    bool overbright = true;
    /// Particles add their light to what is under them (glowing flames) rather than cover it.
    bool glowingParticles = true;

    /// The settings for quality level 0 (lowest) to 3 (highest).
    static DrawQuality ForLevel(int level);
};

}  // namespace sb
