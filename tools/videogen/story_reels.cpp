/*
 * Describes the clips as pure functions of time: one function paints the picture at `t` seconds
 * and another gives the sound at the same `t`. A drawing function picks its scene by comparing `t`
 * with fixed cut times, then repaints the whole picture, so nothing carries over from the picture
 * before. Picture and sound share no variables; their cut times are written out in both and have
 * to be changed together. The story scenes use coordinates for 640x360, the default size of a
 * Reel.
 */
#include "story_reels.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace sb::film {

namespace {

constexpr float kPi = 3.14159265f;

/// A value in 0..1 that is the same on every run.
float Hash(int i, int seed) {
    // Unsigned arithmetic wraps on overflow by definition, where int would be undefined. Different
    // seeds give the same index unrelated values, and the result can be exactly 0 or 1.
    uint32_t h = static_cast<uint32_t>(i) * 374761393u + static_cast<uint32_t>(seed) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

// Scales the tint's own alpha instead of replacing it: 200 with `a` = 128 becomes 100.
Tint WithAlpha(Tint c, Uint8 a) {
    c.a = static_cast<Uint8>(c.a * a / 255);
    return c;
}

void Caption(Frame& f, const std::string& text, float t, float start, float end) {
    f.Text(text, f.Width() / 2.0f, f.Height() - 34.0f, 20,
           WithAlpha({235, 235, 225}, FadeInOut(t, start, end)));
}

// `windowsLit` is the rough share of lit windows. Each window compares its own fixed hash with it,
// so the pattern doesn't flicker between pictures and a larger share only adds windows.
void Lab(Frame& f, Tint sky, Tint ground, float windowsLit) {
    f.Gradient(0, 0, 640, 250, sky, {20, 24, 40});
    f.Box(0, 250, 640, 110, ground);
    // The lab: a long block, a tower and a dome.
    f.Box(90, 140, 460, 115, {28, 32, 44});
    // Block and tower both end at y = 255, five pixels below the top of the ground, so no gap
    // shows at their feet.
    f.Box(380, 80, 90, 175, {32, 36, 50});
    f.Disc(200, 142, 46, {30, 34, 48});
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 12; ++col) {
            const bool lit = Hash(row * 12 + col, 3) < windowsLit;
            f.Box(110.0f + col * 36, 160.0f + row * 28, 18, 12,
                  lit ? Tint{255, 214, 120} : Tint{45, 52, 70});
        }
    }
    f.Box(395, 95, 60, 8, {120, 200, 180});
}

// Everything about a cell follows from its index, so raising `count` from one picture to the next
// adds cells without disturbing those already there.
void Cells(Frame& f, float t, float cx, float cy, float spread, int count) {
    for (int i = 0; i < count; ++i) {
        const float angle = Hash(i, 1) * 2 * kPi + t * (0.3f + Hash(i, 2) * 0.4f);
        // The square root spreads cells evenly over the area; a plain hash would put half of them
        // within half the radius and crowd the middle.
        const float dist = std::sqrt(Hash(i, 4)) * spread;
        // Base radius is 5 to 12 and the pulse at most 1.5, so it stays positive. Adding `i` to
        // the phase keeps the cells from pulsing in step.
        const float r = 5 + Hash(i, 5) * 7 + std::sin(t * 3 + i) * 1.5f;
        const float x = cx + std::cos(angle) * dist, y = cy + std::sin(angle) * dist * 0.6f;
        f.Glow(x, y, r * 2.6f, {150, 255, 90, 200});
        f.Disc(x, y, r, {106, 191, 64});
        f.Disc(x - r * 0.3f, y - r * 0.3f, r * 0.35f, {200, 255, 160});
    }
}

// Cuts at 4.5, 9 and 13.5 seconds; `s` restarts at 0 in the later scenes. OpeningSound relies on
// the last two cuts.
void DrawOpening(Frame& f, float t) {
    if (t < 4.5f) {
        Lab(f, {12, 16, 36}, {18, 20, 26}, 0.45f);
        f.Text("HALVORSEN BIOLAB", 320, 60, 30,
               WithAlpha({200, 230, 220}, FadeInOut(t, 0.3f, 4.4f)));
        Caption(f, "Sublevel 1, 02:09. The night shift is almost over.", t, 0.8f, 4.4f);
        f.Fade(static_cast<Uint8>(255 * (1 - Ramp(t, 0, 0.8f))));
    } else if (t < 9.0f) {
        const float s = t - 4.5f;
        f.Gradient(0, 0, 640, 360, {14, 30, 34}, {6, 10, 14});
        f.Box(0, 250, 640, 110, {30, 38, 44});
        f.Glow(320, 190, 200, {90, 255, 140, 120});
        f.Disc(320, 200, 118, {60, 80, 90});
        f.Disc(320, 200, 110, {22, 48, 40});
        // Growth speeds up with the square of time: 3 cells at s = 0, 11 at s = 2 and 47 just
        // before the cut. The spread stays below 103, which keeps the cell centres inside the dish
        // of radius 110.
        Cells(f, s, 320, 200, 40 + s * 14, 3 + static_cast<int>(s * s * 2.2f));
        Caption(f, "Strain K-17 was made to mend dying tissue.", s, 0.2f, 4.4f);
    } else if (t < 13.5f) {
        const float s = t - 9.0f;
        // Red for the first 0.4 of every 0.8 seconds, the same test that gates the alarm in
        // OpeningSound, so light and tone pulse together.
        const bool flash = std::fmod(s, 0.8f) < 0.4f;
        f.Gradient(0, 0, 640, 360, flash ? Tint{90, 12, 14} : Tint{40, 8, 10}, {8, 4, 6});
        for (int i = 0; i < 14; ++i)
            f.Sprite("floor_large", 40.0f + i * 46, 320, 0.5f, 0, {120, 90, 90});
        const float crawl = s * 60;
        f.Sprite("enemy_crawler_" + std::to_string(static_cast<int>(s * 8) % 4), 80 + crawl, 250,
                 1.0f, 0);
        // Adding 2 puts this crawler half a cycle away from the first: at s = 0.7 they show
        // pictures 1 and 3.
        f.Sprite("enemy_crawler_" + std::to_string(static_cast<int>(s * 8 + 2) % 4), 30 + crawl,
                 290, 0.8f, 10);
        f.Sprite("enemy_spitter_" + std::to_string(static_cast<int>(s * 6) % 4), 500 - crawl * 0.4f,
                 220, 1.0f, 180);
        const float rise = Ramp(s, 1.5f, 3.0f);
        f.Sprite("enemy_brute_" + std::to_string(static_cast<int>(s * 5) % 4), 330, 160,
                 0.6f + rise * 0.9f, 90, {255, 255, 255, static_cast<Uint8>(255 * rise)});
        f.Text("CONTAINMENT BREACH", 320, 50, 28, WithAlpha({255, 90, 80}, flash ? 255 : 120));
        Caption(f, "At 02:14 it mutated. It learned to eat.", s, 0.2f, 4.4f);
    } else {
        const float s = t - 13.5f;
        f.Gradient(0, 0, 640, 360, {10, 14, 26}, {2, 2, 6});
        f.Glow(320, 150, 230, {46, 134, 193, static_cast<Uint8>(180 * Ramp(s, 0, 1.5f))});
        const float aim = -90 + std::sin(s * 1.3f) * 25;
        f.Sprite("player_rifle", 320, 210, 1.6f, aim);
        // The flash sits 80 pixels from the player along the same angle as the sprite, so it
        // follows the swing. At 24 pictures a second it lasts 3 of every 12.
        if (std::fmod(s, 0.5f) < 0.12f)
            f.Glow(320 + std::cos(aim * kPi / 180) * 80, 210 + std::sin(aim * kPi / 180) * 80, 26,
                   {255, 220, 120, 255});
        f.Text("STRAINBREAKER", 320, 70, 48,
               WithAlpha({255, 209, 102}, static_cast<Uint8>(255 * Ramp(s, 0.4f, 1.6f))));
        // The end time of 6.0 lies beyond this 4.5-second scene, so the line doesn't fade by
        // itself; the closing Fade takes it to black with everything else.
        f.Text("One officer. One sublevel. Clear it room by room.", 320, 320, 18,
               WithAlpha({220, 230, 240}, FadeInOut(s, 1.4f, 6.0f, 0.8f, 0.2f)));
        f.Fade(static_cast<Uint8>(255 * Ramp(s, 4.0f, 4.5f)));
    }
}

void DrawEnding(Frame& f, float t) {
    if (t < 5.0f) {
        f.Gradient(0, 0, 640, 360, {16, 20, 28}, {8, 10, 14});
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 11; ++x)
                f.Sprite("floor_large", 30.0f + x * 60, 200.0f + y * 60, 0.48f);
        for (int x = 0; x < 11; ++x) f.Sprite("wall", 30.0f + x * 60, 150, 0.94f);
        f.Glow(560, 260, 140 + t * 10, {255, 240, 200, 160});
        f.Sprite("door_open", 560, 260, 1.5f, 90);
        // Walks 80 pixels a second, from x = 100 to 500 at the cut, stopping short of the door at
        // 560.
        f.Sprite("player_pistol", 100 + t * 80, 270, 1.1f, 0);
        Caption(f, "The last sealed room falls silent.", t, 0.3f, 4.8f);
        f.Fade(static_cast<Uint8>(255 * (1 - Ramp(t, 0, 0.7f))));
    } else if (t < 10.0f) {
        const float s = t - 5.0f;
        const float dawn = Ramp(s, 0, 4);
        Lab(f,
            {static_cast<Uint8>(40 + 180 * dawn), static_cast<Uint8>(30 + 90 * dawn),
             static_cast<Uint8>(60 + 20 * dawn)},
            {28, 26, 30}, 0.15f);
        f.Glow(520, 250 - dawn * 60, 120, {255, 200, 120, 220});
        f.Disc(520, 250 - dawn * 60, 26, {255, 226, 160});
        // Repaints building and ground over the light, with the same windows lit. This sky starts
        // at alpha 0 and grows opaque towards the horizon, so the first one still shows through
        // near the top.
        Lab(f, {0, 0, 0, 0}, {28, 26, 30}, 0.15f);
        Caption(f, "Sublevel 1 is clear. K-17 is sealed below... for now.", s, 0.3f, 4.8f);
    } else {
        const float s = t - 10.0f;
        f.Gradient(0, 0, 640, 360, {10, 14, 26}, {2, 2, 6});
        f.Text("STRAINBREAKER", 320, 140, 48, WithAlpha({255, 209, 102}, FadeInOut(s, 0.2f, 4.0f)));
        f.Text("World 1 cleared. Thank you for playing.", 320, 210, 20,
               WithAlpha({220, 230, 240}, FadeInOut(s, 0.8f, 4.0f)));
    }
}

/// A low drone with a slow swell, alarm pulses in the breach and a rising chord at the title.
std::pair<float, float> OpeningSound(float t) {
    const float drone = 0.18f * std::sin(2 * kPi * 55 * t) + 0.08f * std::sin(2 * kPi * 82.5f * t);
    float alarm = 0;
    if (t >= 9 && t < 13.5f && std::fmod(t - 9, 0.8f) < 0.4f)
        alarm = 0.12f * std::sin(2 * kPi * (660 + 220 * std::sin(2 * kPi * 2 * t)) * t);
    float chord = 0;
    if (t >= 13.5f) {
        const float s = t - 13.5f;
        const float env = Ramp(s, 0, 0.8f) * (1 - Ramp(s, 3.6f, 4.5f));
        chord = env * 0.1f *
                (std::sin(2 * kPi * 220 * t) + std::sin(2 * kPi * 277.2f * t) +
                 std::sin(2 * kPi * 329.6f * t));
    }
    // Starting and ending at zero avoids a click. Alarm and chord never sound together, so the sum
    // stays below 0.6 and is not clipped.
    const float v = (drone * (1 - Ramp(t, 17.5f, 18)) + alarm + chord) * Ramp(t, 0, 1.0f);
    // Works out as 0.9 of drone and chord but the full alarm, which is therefore equally loud on
    // both sides.
    return {v, v * 0.9f + alarm * 0.1f};
}

// Two notes play from the start and a third joins between 5 and 8 seconds, from the cut to the
// dawn scene.
std::pair<float, float> EndingSound(float t) {
    const float env = Ramp(t, 0, 1.5f) * (1 - Ramp(t, 13, 14));
    const float v = env * 0.09f *
                    (std::sin(2 * kPi * 196 * t) + std::sin(2 * kPi * 246.9f * t) +
                     0.6f * std::sin(2 * kPi * 293.7f * t) * Ramp(t, 5, 8));
    return {v, v};
}

// The background changes once a second, along with the digit, which runs from 5 down to 0. Red
// reaches 200 at second 5; from second 7 on, 40 * second would no longer fit a Uint8.
void DrawCountdown(Frame& f, float t) {
    const int second = static_cast<int>(t);
    f.Clear({static_cast<Uint8>(40 * second), 40, 90});
    f.Box(0, 0, f.Width() * (t / 5.4f), 6, {255, 209, 102});
    f.Text(std::to_string(5 - second), f.Width() / 2.0f, f.Height() / 2.0f, 28, {255, 255, 255});
}

std::pair<float, float> CountdownSound(float t) {
    const float v = 0.2f * std::sin(2 * kPi * 440 * t) * (std::fmod(t, 1.0f) < 0.2f ? 1.0f : 0.0f);
    return {v, v};
}

}  // namespace

// Lengths must match the timelines inside the drawing and sound functions. Size and rate are left
// at the Reel defaults.
std::vector<Reel> StoryReels() {
    return {Reel{.name = "Opening", .seconds = 18, .draw = DrawOpening, .sound = OpeningSound},
            Reel{.name = "Ending", .seconds = 14, .draw = DrawEnding, .sound = EndingSound}};
}

std::vector<Reel> TestReels() {
    return {Reel{.name = "Countdown",
                 .width = 96,
                 .height = 54,
                 .fps = 10,
                 .seconds = 5.4f,
                 .sampleRate = 22050,
                 .bitrate = "40k",
                 .soundQuality = "-1",
                 .draw = DrawCountdown,
                 .sound = CountdownSound}};
}

}  // namespace sb::film
