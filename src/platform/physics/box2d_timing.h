#pragma once

namespace sb {

/// Whether Box2D's own step timers read the clock on this thread.
///
/// Box2D times every part of its step with b2Timer, and its library build reads the wall clock
/// several times for each island it solves: with a crowd of one-body islands that is a few per
/// cent of every step, for a breakdown nobody reads unless a profile is kept. The engine
/// supplies b2Timer's Reset and GetMilliseconds itself (box2d_timing.cpp). The library calls
/// them through its procedure linkage table, and this library comes before libbox2d in every
/// program's lookup order, so the dynamic linker binds those calls to these definitions: they
/// read the clock only inside a timed scope and give 0 ms otherwise. Were the library's own
/// definitions to win (a Box2D linked in statically, another load order), its timers would
/// simply keep reading the clock: the profile reads right either way.
class Box2dTiming {
  public:
    /// Box2D's timers read the clock while this lives, if `timed`; the previous state returns
    /// at its end.
    explicit Box2dTiming(bool timed);
    ~Box2dTiming();
    Box2dTiming(const Box2dTiming&) = delete;
    Box2dTiming& operator=(const Box2dTiming&) = delete;

    static bool On();

  private:
    bool saved_;
};

}  // namespace sb
