/*
 * Holds the drawing recipe of every starter sprite and lists them with their names and sizes.
 * StarterSprites only builds the list: a picture comes into being when the caller runs a page's
 * draw function on a blank canvas of that page's size. The recipes use fixed coordinates that fit
 * the sizes in the list, so the two have to change together. Within a recipe the calls run from
 * back to front, and many of them rely on a later shape to hide the loose ends of an earlier one.
 * The same weapon drawing serves the player, the pickups and the icons, moved and scaled for each.
 */
#include "sprite_book.h"

#include <algorithm>
#include <cmath>

namespace sb::art {

namespace {

constexpr float kPi = 3.14159265f;

/// A shape drawn in local coordinates, moved to (ox, oy) and scaled.
Shape Placed(Shape s, float ox, float oy, float scale = 1.0f) {
    // The result is multiplied by the scale so that it stays a distance in canvas pixels and edges
    // keep their one-pixel ramp. At scale 1.4 a point 15.4 from the centre of a local circle of
    // radius 10 becomes 11, then 1, then 1.4 pixels outside.
    return [=](float x, float y) { return s((x - ox) / scale, (y - oy) / scale) * scale; };
}

/// Light from the top left: a vertical gradient from lighter to darker.
Paint TopLit(Rgba base, float top, float bottom, float y0, float y1) {
    return [=](float, float y) {
        // Rows above y0 or below y1 keep the end values, and the minimum height of 1 prevents a
        // division by zero. With 1.3 and 0.8 the middle row gets factor 1.05.
        const float t = std::clamp((y - y0) / std::max(1.0f, y1 - y0), 0.0f, 1.0f);
        return Shade(base, top + (bottom - top) * t);
    };
}

/// A round highlight: lighter towards (hx, hy).
Paint Domed(Rgba base, float hx, float hy, float r) {
    return [=](float x, float y) {
        // The factor is 1.25 at the highlight, 1.0 at half of r, and 0.75 at r and beyond, so
        // points outside the radius do not go any darker.
        const float d = std::clamp(std::hypot(x - hx, y - hy) / r, 0.0f, 1.0f);
        return Shade(base, 1.25f - 0.5f * d);
    };
}

// --- weapons: local coordinates, the grip at (0, 0), the muzzle along +x -----------------

enum class Weapon { Pistol, Shotgun, Rifle, Knife, Flamethrower };
// The order here is the order of the weapon pages in the list. A new weapon also needs its case in
// WeaponName, WeaponReach and DrawWeapon.
constexpr Weapon kWeapons[] = {Weapon::Pistol, Weapon::Shotgun, Weapon::Rifle, Weapon::Knife,
                               Weapon::Flamethrower};

// These words end up in page names, and so in the names of the PNG files; renaming one renames
// several sprites.
const char* WeaponName(Weapon w) {
    switch (w) {
        case Weapon::Pistol:
            return "pistol";
        case Weapon::Shotgun:
            return "shotgun";
        case Weapon::Rifle:
            return "rifle";
        case Weapon::Knife:
            return "knife";
        case Weapon::Flamethrower:
            return "flamethrower";
    }
    return "";
}

/// Length of the weapon in front of the grip, in local pixels (for the hands).
float WeaponReach(Weapon w) {
    // Set by hand and close to the drawn tip, not equal to it: the rifle's barrel runs to 40 but
    // its reach is 36. Besides placing hands, the value centres weapons in pickups and icons.
    switch (w) {
        case Weapon::Pistol:
            return 16;
        case Weapon::Shotgun:
            return 34;
        case Weapon::Rifle:
            return 36;
        case Weapon::Knife:
            return 26;
        case Weapon::Flamethrower:
            return 34;
    }
    return 0;
}

// Shapes go through P and use local coordinates, but paints and Glow work in canvas coordinates.
// That is why gradients are given as oy plus or minus a multiple of s; plain local numbers there
// would put the shading in the wrong place.
void DrawWeapon(Canvas& c, Weapon w, float ox, float oy, float s) {
    auto P = [&](Shape shape) { return Placed(std::move(shape), ox, oy, s); };
    // The outline grows with the weapon, so an enlarged pistol keeps its proportions.
    const float line = 2.0f * s;
    switch (w) {
        case Weapon::Pistol:
            c.Outlined(P(Box(-2, -3.5f, 17, 3.5f, 1.5f)),
                       TopLit(Hex("#5b6270"), 1.3f, 0.8f, oy - 4 * s, oy + 4 * s), line);
            c.Fill(P(Box(3, -1.5f, 15, -0.5f)), Hex("#9aa3b3"));
            break;
        case Weapon::Shotgun:
            // Stock, barrel, then pump: each covers the end or the middle of the one before, so no
            // ink line runs across a joint from below.
            c.Outlined(P(Box(-10, -4.5f, 6, 4.5f, 3)),
                       TopLit(Hex("#8a5430"), 1.3f, 0.8f, oy - 5 * s, oy + 5 * s), line);
            c.Outlined(P(Box(4, -3.5f, 36, 3.5f, 1.5f)),
                       TopLit(Hex("#3d4250"), 1.4f, 0.8f, oy - 4 * s, oy + 4 * s), line);
            c.Fill(P(Box(6, -0.5f, 35, 0.5f)), Hex("#1e2129"));
            c.Outlined(P(Box(14, -5, 24, 5, 2)),
                       TopLit(Hex("#6b3d20"), 1.3f, 0.8f, oy - 5 * s, oy + 5 * s), line);
            break;
        case Weapon::Rifle:
            c.Outlined(P(Box(-12, -4, 0, 4, 2)),
                       TopLit(Hex("#2a2e36"), 1.4f, 0.9f, oy - 4 * s, oy + 4 * s), line);
            c.Outlined(P(Box(-2, -5, 24, 5, 1.5f)),
                       TopLit(Hex("#39404b"), 1.4f, 0.8f, oy - 5 * s, oy + 5 * s), line);
            // Starts 2 local pixels inside the body, which ends at 24, so that no gap opens
            // between the two.
            c.Outlined(P(Box(22, -2, 40, 2, 1)), Hex("#22262d"), line);
            // The sight lies on top of the body; its highlight is given in canvas coordinates and
            // scaled by hand.
            c.Outlined(P(Box(4, -2.5f, 18, 2.5f, 2.5f)),
                       Domed(Hex("#55606e"), ox + 8 * s, oy - 2 * s, 8 * s), line);
            c.Fill(P(Circle(17, 0, 1.6f)), Hex("#7fd3ff"));
            break;
        case Weapon::Knife:
            c.Outlined(P(Box(-6, -3, 5, 3, 1.5f)), Hex("#2b2b2b"), line);
            c.Outlined(P(Box(4, -4.5f, 7, 4.5f, 1)), Hex("#8d8d8d"), line);
            // The blade starts at x = 7, exactly where the guard ends, and is drawn after it.
            c.Outlined(P(Polygon({{7, -3.5f}, {24, -2.5f}, {30, 0.5f}, {24, 3}, {7, 3}})),
                       TopLit(Hex("#dfe5ee"), 1.3f, 0.75f, oy - 4 * s, oy + 4 * s), line);
            c.Fill(P(Box(9, -2.5f, 24, -1.5f)), Hex("#ffffff"));
            break;
        case Weapon::Flamethrower:
            c.Outlined(P(Box(-6, -5, 26, 5, 3)),
                       TopLit(Hex("#c0392b"), 1.35f, 0.75f, oy - 5 * s, oy + 5 * s), line);
            c.Outlined(P(Box(24, -3.5f, 36, 3.5f, 1)),
                       TopLit(Hex("#7f8c8d"), 1.3f, 0.7f, oy - 4 * s, oy + 4 * s), line);
            c.Fill(P(Box(2, -2, 20, -1)), Hex("#f5b7b1"));
            // Glow takes no shape, so P cannot move it: position and radius are scaled here. It
            // sits 2 local pixels in front of the nozzle's end at 36.
            c.Glow(ox + 38 * s, oy, 5 * s, Hex("#5dade2"));
            break;
    }
}

// --- the player -------------------------------------------------------------------------

/// Ryn from above, facing +x; `cx` is the body's centre across (the sprites' 44 leaves the
/// weapon room in front).
void DrawPlayer(Canvas& c, Weapon w, float cx = 44) {
    // Half the height of the 96-pixel pages this is drawn on. Only the position across can be
    // chosen by the caller.
    const float cy = 48;
    const Rgba armour = Hex("#2e86c1");
    const Rgba sleeve = Hex("#21618c");
    const Rgba skin = Hex("#f0c27b");
    // From here the order is shadow, pack, torso, arms, weapon, hands, head. Moving a step changes
    // what covers what: the hands must come after the weapon to close round it.
    c.Shadow(Ellipse(cx, cy, 17, 24), 4, 4, 0.35f);
    if (w == Weapon::Flamethrower) {  // fuel tanks on the back
        // The tanks reach 14 pixels forward, under the torso drawn later, so only their rear parts
        // stay visible.
        c.Outlined(Box(cx - 24, cy - 15, cx - 10, cy - 2, 5),
                   TopLit(Hex("#e67e22"), 1.3f, 0.8f, cy - 15, cy - 2));
        c.Outlined(Box(cx - 24, cy + 2, cx - 10, cy + 15, 5),
                   TopLit(Hex("#e67e22"), 1.3f, 0.8f, cy + 2, cy + 15));
    } else {  // backpack
        c.Outlined(Box(cx - 20, cy - 11, cx - 8, cy + 11, 4),
                   TopLit(Hex("#6e5a3a"), 1.3f, 0.8f, cy - 11, cy + 11));
    }
    // Shoulders and torso.
    c.Outlined(Ellipse(cx, cy, 14, 22), Domed(armour, cx - 2, cy - 10, 26));
    const float reach = WeaponReach(w);
    // Decides only where the front hand goes; the knife gets its own treatment of the rear arm
    // further down.
    const bool twoHanded = w != Weapon::Pistol && w != Weapon::Knife;
    // A two-handed weapon is held 45% along its reach: for the rifle 18 + 36 * 0.45 = 34.2 pixels
    // ahead of the centre. The pistol and the knife keep the hand at 18.
    const Point frontHand{cx + 18 + (twoHanded ? reach * 0.45f : 0),
                          cy + (twoHanded ? -1.0f : 0.0f)};
    const Point backHand{cx + 16, cy + 3};
    // Arms reach from the shoulders to the hands.
    c.Outlined(Capsule({cx + 2, cy - 16}, frontHand, 4.5f), sleeve);
    // The knife leaves the rear arm free at the side, so it does not go to backHand, and no second
    // hand is drawn for it below.
    if (w == Weapon::Knife) {
        c.Outlined(Capsule({cx + 2, cy + 16}, {cx + 10, cy + 20}, 4.5f), sleeve);
    } else {
        c.Outlined(Capsule({cx + 2, cy + 16}, backHand, 4.5f), sleeve);
    }
    // Drawn at scale 1 with the grip at the same spot for every weapon, so a swap changes the
    // weapon without shifting the grip.
    DrawWeapon(c, w, cx + 16, cy + 1, 1.0f);
    c.Outlined(Circle(frontHand.x, frontHand.y, 4.2f), skin, 2);
    if (w != Weapon::Knife) c.Outlined(Circle(backHand.x, backHand.y + 1, 4.2f), skin, 2);
    // Head with a helmet and a visor facing the aim.
    c.Outlined(Circle(cx + 1, cy, 11), Domed(Hex("#1b4f72"), cx - 3, cy - 4, 14));
    // The visor sits off centre towards +x, which makes the aim readable from above; the small
    // light patch on it is a reflection.
    c.Fill(Box(cx + 4, cy - 6, cx + 11, cy + 6, 3), Hex("#48c9b0"));
    c.Fill(Box(cx + 6, cy - 5, cx + 9, cy - 2, 1.5f), Hex("#d1f2eb"));
}

// --- enemies: 4 frames each, legs and bodies moving with `phase` (0..1) ------------------

void DrawCrawler(Canvas& c, float phase) {
    const float cx = 34, cy = 36;
    const Rgba body = Hex("#6abf40");
    c.Shadow(Ellipse(cx, cy, 20, 15), 4, 4);
    for (int i = 0; i < 3; ++i) {
        // The three leg pairs run a third of a cycle apart. At phase 0 the swings are 0, about 4.3
        // and about -4.3 pixels, so the pairs never move in step.
        const float swing = std::sin((phase + i / 3.0f) * 2 * kPi) * 5;
        const float lx = cx - 10 + i * 10;
        // The two legs of a pair take the swing with opposite signs, so one goes forward while the
        // other goes back. The constant -4 lets the feet trail behind the hips.
        c.Outlined(Capsule({lx, cy - 8}, {lx + swing - 4, cy - 26}, 2.5f), Hex("#3e7d24"), 2);
        c.Outlined(Capsule({lx, cy + 8}, {lx - swing - 4, cy + 26}, 2.5f), Hex("#3e7d24"), 2);
    }
    // Drawn after the legs to hide where they join.
    c.Outlined(Ellipse(cx - 2, cy, 19, 14), Domed(body, cx - 6, cy - 6, 22));
    // The spots zigzag: x runs -12, -6, 0, 6 from the centre while y alternates between -3 and 3.
    for (int i = 0; i < 4; ++i)
        c.Fill(Circle(cx - 12 + i * 6, cy - 3 + (i % 2) * 6, 2.5f), Hex("#3d7a22"));
    // Head with mandibles that open and close.
    const float bite = 4 + std::sin(phase * 2 * kPi) * 3;
    // `bite` runs from 1 to 7, so the tips are 2 to 14 pixels apart. The roots stay put under the
    // head, which is drawn next.
    c.Outlined(Capsule({cx + 22, cy - 5}, {cx + 30, cy - bite}, 2), Hex("#d4e157"), 2);
    c.Outlined(Capsule({cx + 22, cy + 5}, {cx + 30, cy + bite}, 2), Hex("#d4e157"), 2);
    c.Outlined(Circle(cx + 17, cy, 9), Domed(Hex("#8bd35a"), cx + 15, cy - 4, 12));
    c.Fill(Circle(cx + 21, cy - 4, 2.2f), Hex("#ff5252"));
    c.Fill(Circle(cx + 21, cy + 4, 2.2f), Hex("#ff5252"));
}

void DrawSpitter(Canvas& c, float phase) {
    const float cx = 38, cy = 40;
    // The body breathes by 5% either way, a radius between 21.85 and 24.15. The shadow uses the
    // same factor, so the two stay matched.
    const float pulse = 1 + std::sin(phase * 2 * kPi) * 0.05f;
    c.Shadow(Circle(cx, cy, 24 * pulse), 4, 5);
    for (int i = 0; i < 5; ++i) {  // tentacles trailing behind
        // The angles run from 0.65 to 1.35 half turns, centred on 1, which is straight behind a
        // body facing +x.
        const float a = kPi * (0.65f + i * 0.175f);
        // Only the tips take the wave, each a fifth of a cycle after its neighbour, so a ripple
        // seems to run through the set.
        const float wave = std::sin((phase + i * 0.2f) * 2 * kPi) * 4;
        c.Outlined(Capsule({cx + std::cos(a) * 16, cy + std::sin(a) * 16},
                           {cx + std::cos(a) * 34, cy + std::sin(a) * 34 + wave}, 3),
                   Hex("#6c3483"), 2);
    }
    // Even at its smallest this disc covers the tentacles' roots, which start 16 pixels from the
    // centre.
    c.Outlined(Circle(cx, cy, 23 * pulse), Domed(Hex("#9b59b6"), cx - 8, cy - 8, 30));
    // Offsets from the centre and a radius. The blisters ignore the pulse and hold still while the
    // body swells under them.
    for (auto [x, y, r] :
         {std::tuple{-8.f, -10.f, 4.f}, {-12.f, 8.f, 3.f}, {4.f, 12.f, 3.5f}, {-2.f, -2.f, 2.5f}}) {
        c.Glow(cx + x, cy + y, r * 2.2f, WithAlpha(Hex("#a9f542"), 0.8f));
        c.Fill(Circle(cx + x, cy + y, r), Hex("#c6ff6b"));
    }
    // The spitting tube.
    c.Outlined(Box(cx + 14, cy - 7, cx + 34, cy + 7, 6),
               TopLit(Hex("#7d3c98"), 1.3f, 0.8f, cy - 7, cy + 7));
    // The dark mouth sits at the tube's front end; the glow after it lights both the mouth and the
    // rim.
    c.Fill(Circle(cx + 33, cy, 4.5f), Hex("#2c0f3a"));
    c.Glow(cx + 33, cy, 7, WithAlpha(Hex("#a9f542"), 0.9f));
}

void DrawSplitter(Canvas& c, float phase) {
    const float cx = 36, cy = 36;
    // Taken with opposite signs by the two halves: at phase 0.25 one has radius 18.5 and the other
    // 15.5, so mass seems to flow across.
    const float squeeze = std::sin(phase * 2 * kPi) * 1.5f;
    c.Shadow(Ellipse(cx, cy, 24, 22), 4, 4);
    const Shape halfA = Circle(cx - 8, cy, 17 + squeeze);
    const Shape halfB = Circle(cx + 8, cy, 17 - squeeze);
    // Joined before outlining, so the ink follows the common silhouette. Outlining the halves one
    // by one would draw an ink arc through the middle.
    c.Outlined(Union(halfA, halfB), Domed(Hex("#e67e22"), cx - 6, cy - 8, 30));
    c.Fill(Box(cx - 1, cy - 14, cx + 1, cy + 14, 1), WithAlpha(Hex("#7e3f0d"), 0.7f));
    // The two nuclei sit 2 pixels up and 2 down, so the halves do not look like exact mirror
    // images.
    c.Outlined(Circle(cx - 9, cy - 2, 6), Domed(Hex("#f7dc6f"), cx - 11, cy - 4, 7), 2);
    c.Outlined(Circle(cx + 9, cy + 2, 6), Domed(Hex("#f7dc6f"), cx + 7, cy, 7), 2);
    c.Fill(Circle(cx - 9, cy - 2, 2), Hex("#7e3f0d"));
    c.Fill(Circle(cx + 9, cy + 2, 2), Hex("#7e3f0d"));
    for (int i = 0; i < 6; ++i) {  // cilia round the edge
        // Here the phase is an angle in radians, not a full turn, so a frame moves the ring by
        // 0.25. As the six dots repeat every 1.047, the step from phase 0.75 back to 0 looks like
        // about 0.30 and the loop shows no jump.
        const float a = i * kPi / 3 + phase;
        c.Fill(Circle(cx + std::cos(a) * 23, cy + std::sin(a) * 19, 2), Hex("#f0b27a"));
    }
}

void DrawBrute(Canvas& c, float phase) {
    const float cx = 60, cy = 64;
    // Up to 6 pixels either way. One arm adds it and the other subtracts it, and each fist must
    // use the sign of its own arm.
    const float stomp = std::sin(phase * 2 * kPi) * 6;
    c.Shadow(Ellipse(cx, cy, 40, 46), 6, 6);
    // Fists swing opposite to each other.
    c.Outlined(Capsule({cx, cy - 38}, {cx + 30 + stomp, cy - 40}, 10), Hex("#922b21"));
    c.Outlined(Capsule({cx, cy + 38}, {cx + 30 - stomp, cy + 40}, 10), Hex("#922b21"));
    // The fist's centre lies 6 pixels past the end of its arm, so the larger disc covers the round
    // end.
    c.Outlined(Circle(cx + 36 + stomp, cy - 40, 12),
               Domed(Hex("#cd6155"), cx + 32 + stomp, cy - 44, 14));
    c.Outlined(Circle(cx + 36 - stomp, cy + 40, 12),
               Domed(Hex("#cd6155"), cx + 32 - stomp, cy + 36, 14));
    // Comes after the arms so that the body hides the shoulders, and uses a 3-pixel outline to
    // suit the larger picture.
    c.Outlined(Ellipse(cx - 4, cy, 34, 42), Domed(Hex("#a93226"), cx - 14, cy - 16, 56), 3);
    // Bony plates down the back.
    for (int i = -2; i <= 2; ++i)
        c.Outlined(Ellipse(cx - 22, cy + i * 14, 7, 5), Hex("#d5c4a1"), 2);
    // The head overlaps the front of the body; eyes and mouth are placed further along +x, so they
    // face the way it walks.
    c.Outlined(Circle(cx + 22, cy, 14), Domed(Hex("#c0392b"), cx + 18, cy - 5, 16), 3);
    c.Fill(Circle(cx + 30, cy - 6, 3), Hex("#f9e79f"));
    c.Fill(Circle(cx + 30, cy + 6, 3), Hex("#f9e79f"));
    c.Fill(Box(cx + 30, cy - 3, cx + 35, cy + 3, 1.5f), Hex("#4a0f0a"));
}

// --- shots and effects --------------------------------------------------------------------

void DrawBullet(Canvas& c) {
    // Three strokes on the middle row of a page 10 pixels high, each brighter than the last. The
    // faint one starts furthest back and reads as a trail behind a shot flying along +x.
    c.Fill(Capsule({2, 5}, {14, 5}, 2.5f), WithAlpha(Hex("#ff9f1c"), 0.45f));
    c.Fill(Capsule({10, 5}, {21, 5}, 3.2f), Hex("#ffd166"));
    c.Fill(Capsule({13, 5}, {21, 5}, 1.6f), Hex("#fffbe6"));
}

// The glow's radius is half the page, so it fades to nothing right at the edge and leaves no
// visible square.
void DrawEnemyProjectile(Canvas& c) {
    c.Glow(12, 12, 12, WithAlpha(Hex("#a9f542"), 0.9f));
    c.Outlined(Circle(12, 12, 6), Domed(Hex("#7dcea0"), 10, 10, 7), 1.5f);
    c.Fill(Circle(10, 10, 2), Hex("#eaffd0"));
}

void DrawMuzzleFlash(Canvas& c) {
    std::vector<Point> star;
    for (int i = 0; i < 14; ++i) {
        const float a = i * kPi / 7;
        // Long and short radii take turns over 14 points, which gives seven spikes.
        const float r = i % 2 == 0 ? 22.0f : 8.0f;
        // Points behind the centre get half their length and all heights are cut to 70%, so the
        // flash leans along +x. The first point lands at (46, 24), the rear one at (20, 24).
        star.push_back(
            {24 + std::cos(a) * r * (std::cos(a) > 0 ? 1.0f : 0.5f), 24 + std::sin(a) * r * 0.7f});
    }
    c.Glow(24, 24, 24, WithAlpha(Hex("#ffb347"), 0.8f));
    c.Fill(Polygon(star), Hex("#ffd166"));
    c.Fill(Circle(24, 24, 6), Hex("#fffbe6"));
}

// The seed alone decides the spread, so the same seed gives the same splat on every run, and two
// colours with different seeds also differ in outline.
void DrawSplat(Canvas& c, Rgba color, int seed) {
    c.Glow(24, 24, 22, WithAlpha(color, 0.5f));
    for (int i = 0; i < 9; ++i) {
        // The rays are 40 degrees apart and the noise adds at most 0.6 radians, about 34 degrees,
        // so a ray never overtakes its neighbour.
        const float a = i * 2 * kPi / 9 + Noise(i, 0, seed) * 0.6f;
        // The second argument of Noise separates the uses: 0 for the angle, 1 for the length, 2
        // for the thickness. Sharing one would make long rays always thick.
        const float len = 10 + Noise(i, 1, seed) * 12;
        c.Fill(Capsule({24, 24}, {24 + std::cos(a) * len, 24 + std::sin(a) * len},
                       1.5f + Noise(i, 2, seed) * 2),
               color);
        c.Fill(Circle(24 + std::cos(a) * (len + 3), 24 + std::sin(a) * (len + 3), 2), color);
    }
    // Last, to cover the spot where all nine rays meet.
    c.Fill(Circle(24, 24, 7), Shade(color, 1.3f));
}

void DrawSparks(Canvas& c) {
    c.Glow(16, 16, 14, WithAlpha(Hex("#ffe08a"), 0.7f));
    for (int i = 0; i < 8; ++i) {
        // Eight rays 45 degrees apart; the 0.3 turns the whole star off the axes so that it looks
        // less regular.
        const float a = i * kPi / 4 + 0.3f;
        // Rays start 4 pixels out, which leaves the middle to the glow.
        c.Fill(Capsule({16 + std::cos(a) * 4, 16 + std::sin(a) * 4},
                       {16 + std::cos(a) * 14, 16 + std::sin(a) * 14}, 1.2f),
               Hex("#fff3c4"));
    }
}

// Three glows inside one another, widest first, so the hot core ends up on top. With no outline or
// hard edge, many overlapping particles can merge into one fire.
void DrawFlame(Canvas& c) {
    c.Glow(16, 16, 16, Hex("#ff5e1a"));
    c.Glow(16, 16, 10, Hex("#ffb02e"));
    c.Glow(16, 16, 5, Hex("#fff6c8"));
}

void DrawSoftDot(Canvas& c) {
    // White, so that a particle system's colour decides its look.
    c.Glow(16, 16, 16, Hex("#ffffff"));
    // A second, narrower glow lifts the middle, which the steep falloff of the first one would
    // leave weak.
    c.Glow(16, 16, 8, WithAlpha(Hex("#ffffff"), 0.6f));
}

// The four puffs have centres at 12 or 20 on both axes and radius 12, so together they touch all
// edges of the 32-pixel page without being cut. Their overlap makes the middle denser.
void DrawSmoke(Canvas& c) {
    for (int i = 0; i < 4; ++i)
        c.Glow(12 + (i % 2) * 8, 12 + (i / 2) * 8, 12, WithAlpha(Hex("#8e9399"), 0.35f));
}

// --- level pieces ------------------------------------------------------------------------

void DrawFloor(Canvas& c) {
    // The noise is sampled per whole pixel with a fixed seed; the brightness factor stays between
    // 0.97 and 1.03, so the grain never competes with the sprites on top.
    c.Fill(Box(0, 0, 64, 64), [](float x, float y) {
        const float n = Noise(static_cast<int>(x), static_cast<int>(y), 7) * 0.06f;
        return Shade(Hex("#2e3440"), 0.97f + n);
    });
    // A seam on two edges only, so the tile repeats into a grid.
    c.Fill(Box(0, 0, 64, 1.2f), Hex("#242933"));
    c.Fill(Box(0, 0, 1.2f, 64), Hex("#242933"));
    // Light lines just inside the dark seam make the slab look raised.
    c.Fill(Box(0, 1.2f, 64, 2.2f), Hex("#3b4252"));
    c.Fill(Box(1.2f, 0, 2.2f, 64), Hex("#3b4252"));
    // These faint patches belong to the tile itself, so they repeat wherever the tile does.
    c.Fill(Circle(44, 40, 9), WithAlpha(Hex("#232831"), 0.35f));
    c.Fill(Circle(20, 22, 4), WithAlpha(Hex("#3f4756"), 0.35f));
}

/// Four by four floor tiles in one picture (fewer objects for big rooms), with a few stains.
void DrawFloorLarge(Canvas& c) {
    for (int ty = 0; ty < 4; ++ty) {
        for (int tx = 0; tx < 4; ++tx) {
            // DrawFloor uses coordinates from (0, 0), so each tile is drawn on a small canvas and
            // copied. The tile is opaque, so blending at full coverage replaces the pixels
            // outright.
            Canvas tile(64, 64);
            DrawFloor(tile);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) c.Blend(tx * 64 + x, ty * 64 + y, tile.At(x, y), 1.0f);
        }
    }
    // Laid after the tiles and across their joints: this one spans x 144 to 196, over the seam at
    // 192. That breaks up the repetition a single tile cannot avoid.
    c.Fill(Ellipse(170, 90, 26, 14), WithAlpha(Hex("#1f3a26"), 0.35f));
    c.Fill(Circle(60, 200, 10), WithAlpha(Hex("#1f3a26"), 0.3f));
}

void DrawWall(Canvas& c) {
    // Same method as the floor with another seed and a little more contrast: the factor runs from
    // 0.95 to 1.03.
    c.Fill(Box(0, 0, 64, 64), [](float x, float y) {
        const float n = Noise(static_cast<int>(x), static_cast<int>(y), 3) * 0.08f;
        return Shade(Hex("#5d6d7e"), 0.95f + n);
    });
    // Light bands on the top and left, dark ones at the bottom and right, in keeping with light
    // from the top left. In the corners the later band wins.
    c.Fill(Box(0, 0, 64, 4), Hex("#85929e"));
    c.Fill(Box(0, 0, 4, 64), Hex("#7b8a98"));
    c.Fill(Box(0, 60, 64, 64), Hex("#34495e"));
    c.Fill(Box(60, 0, 64, 64), Hex("#3d5166"));
    c.Fill(Box(10, 10, 54, 54, 3), WithAlpha(Hex("#4a5968"), 0.8f));
    // A rivet in each corner; its highlight is shifted up and left by 0.7 pixels to match the
    // bands.
    for (auto [x, y] : {std::pair{8.f, 8.f}, {56.f, 8.f}, {8.f, 56.f}, {56.f, 56.f}}) {
        c.Fill(Circle(x, y, 2.5f), Hex("#2c3e50"));
        c.Fill(Circle(x - 0.7f, y - 0.7f, 1.2f), Hex("#aab7b8"));
    }
}

void DrawDoor(Canvas& c, bool open) {
    c.Fill(Box(0, 0, 64, 64), Hex("#2c3e50"));
    // How far each leaf's inner edge moves from the middle. Open leaves run from 2 to 6 and from
    // 58 to 62, so only slivers remain at the sides.
    const float gap = open ? 26 : 0;
    auto leaf = [&](float x0, float x1) {
        c.Fill(Box(x0, 6, x1, 58, 2), TopLit(Hex("#7f8c8d"), 1.2f, 0.8f, 6, 58));
        // Stripes start every 12 pixels at 10, 22, 34 and 46, and slant down towards x1.
        for (float y = 10; y < 56; y += 12)
            c.Fill(Polygon({{x0, y}, {x0 + 6, y}, {x1, y + 8}, {x1, y + 14}}),
                   WithAlpha(Hex("#f1c40f"), 0.9f));
    };
    if (open) {
        // The opening uses the floor's base colour, so the passage seems to continue the room's
        // floor. It has to come before the leaves.
        c.Fill(Box(6, 6, 58, 58), Hex("#2e3440"));
        leaf(2, 32 - gap);
        leaf(32 + gap, 62);
    } else {
        // The closed leaves stop a pixel short of the middle on each side; the ink strip fills
        // that 2-pixel slot.
        leaf(2, 31);
        leaf(33, 62);
        c.Fill(Box(31, 6, 33, 58), kInk);
    }
    // One colour feeds both the glow and the lamp, so they cannot disagree about the door's state.
    const Rgba light = open ? Hex("#2ecc71") : Hex("#e74c3c");
    c.Glow(32, 4, 8, light);
    c.Fill(Circle(32, 4, 2.5f), Shade(light, 1.4f));
}

/// A lab shutter that a switch raises: heavy slats with hazard stripes and a red lock light.
void DrawGate(Canvas& c) {
    c.Fill(Box(0, 0, 64, 64), Hex("#2c3e50"));
    c.Fill(Box(2, 4, 62, 60, 2), TopLit(Hex("#6c7a89"), 1.2f, 0.8f, 4, 60));
    // Grooves between slats, every 11 pixels from 10 to 54; the last falls in the bottom band and
    // is partly covered by the stripes.
    for (float y = 10; y < 56; y += 11) c.Fill(Box(4, y, 60, y + 2), Hex("#3b4754"));
    // Starts at -8, left of the picture, so that the slanted stripes also fill the left end of the
    // band. Whatever falls outside the canvas is never visited.
    for (float x = -8; x < 64; x += 14)
        c.Fill(Polygon({{x, 60}, {x + 7, 60}, {x + 15, 52}, {x + 8, 52}}),
               WithAlpha(Hex("#f1c40f"), 0.95f));
    // An ink line along the top of the striped band, drawn after the stripes to trim their upper
    // ends.
    c.Fill(Box(2, 52, 62, 53), kInk);
    c.Glow(32, 8, 7, Hex("#e74c3c"));
    c.Fill(Circle(32, 8, 2.5f), Shade(Hex("#e74c3c"), 1.4f));
}

/// A floor console with a lever and a cyan screen, used with the interact key.
void DrawSwitch(Canvas& c) {
    c.Shadow(Box(10, 14, 54, 54, 5), 3, 3);
    // The same box as the shadow above; change both together or the shadow comes loose.
    c.Outlined(Box(10, 14, 54, 54, 5), TopLit(Hex("#546e7a"), 1.25f, 0.8f, 14, 54));
    c.Fill(Box(16, 20, 48, 32, 2), Hex("#4dd0e1"));
    // Comes after the screen and is wider than it, so the light spills onto the console's face.
    c.Glow(32, 26, 14, WithAlpha(Hex("#4dd0e1"), 0.35f));
    c.Fill(Box(19, 24, 38, 26), Hex("#e0f7fa"));
    // The arm goes first, since the red knob and the dark pivot then cover its two ends.
    c.Outlined(Capsule({32, 46}, {42, 36}, 2.5f), Hex("#b0bec5"), 2);
    c.Outlined(Circle(42, 36, 4), Hex("#ef5350"), 2);
    c.Outlined(Circle(32, 46, 3.5f), Hex("#37474f"), 1.5f);
}

void DrawBench(Canvas& c) {
    c.Shadow(Box(8, 10, 120, 58, 6), 4, 4);
    c.Outlined(Box(8, 10, 120, 58, 6), TopLit(Hex("#8d6e63"), 1.25f, 0.8f, 10, 58), 3);
    // Multiplying y by 4 makes the noise change four times faster down than across: a cell is 6
    // pixels wide but 1.5 high, which reads as wood grain. The factor stays between 0.9 and 1.05.
    c.Fill(Box(14, 16, 114, 52, 4), [](float x, float y) {
        return Shade(Hex("#a1887f"), 0.9f + 0.15f * SmoothNoise(x, y * 4, 6, 2));
    });
    // A terminal with a glowing screen, a wrench and some parts.
    c.Outlined(Box(78, 18, 110, 44, 3), Hex("#37474f"), 2);
    c.Fill(Box(82, 22, 106, 40, 2), Hex("#4fc3f7"));
    c.Glow(94, 31, 20, WithAlpha(Hex("#4fc3f7"), 0.4f));
    // Three lines of text on the screen, each 4 pixels shorter: they end at 100, 96 and 92.
    for (int i = 0; i < 3; ++i)
        c.Fill(Box(85, 25 + i * 5, 100 - i * 4, 27 + i * 5), Hex("#e1f5fe"));
    // The handle of the wrench; the ring that follows sits over its upper end and forms the head.
    c.Outlined(Capsule({22, 24}, {56, 40}, 3), Hex("#b0bec5"), 2);
    c.Outlined(Ring(20, 23, 6, 2.5f), Hex("#b0bec5"), 2);
    c.Outlined(Circle(62, 22, 4), Hex("#ffca28"), 2);
    c.Outlined(Box(30, 42, 44, 50, 2), Hex("#ef5350"), 2);
}

// Both states share every shape and differ only in colour and glow, so switching the picture does
// not make the pad jump.
void DrawCheckpoint(Canvas& c, bool active) {
    const Rgba beacon = active ? Hex("#2ecc71") : Hex("#5dade2");
    c.Glow(32, 32, 32, WithAlpha(beacon, active ? 0.7f : 0.35f));
    c.Outlined(Circle(32, 32, 22), TopLit(Hex("#566573"), 1.2f, 0.8f, 10, 54), 2.5f);
    c.Fill(Ring(32, 32, 16, 2.5f), beacon);
    c.Fill(Circle(32, 32, 7), Shade(beacon, 1.3f));
    c.Fill(Circle(30, 30, 2.5f), Hex("#ffffff"));
}

void DrawAmmoBox(Canvas& c) {
    c.Shadow(Box(6, 10, 42, 40, 4), 3, 3);
    c.Outlined(Box(6, 10, 42, 40, 4), TopLit(Hex("#6b7d3a"), 1.25f, 0.8f, 10, 40));
    c.Fill(Box(6, 18, 42, 21), Hex("#4e5c28"));
    for (int i = 0; i < 3; ++i) {
        // Cartridges centred at 15, 24 and 33, evenly spread about the middle of the 48-pixel
        // page.
        const float x = 15 + i * 9;
        c.Outlined(Box(x - 2.5f, 24, x + 2.5f, 36, 1), Hex("#d4ac0d"), 1.5f);
        c.Fill(Circle(x, 24.5f, 2.4f), Hex("#b9770e"));
    }
}

void DrawMedkit(Canvas& c) {
    c.Shadow(Box(6, 10, 42, 40, 5), 3, 3);
    c.Outlined(Box(6, 10, 42, 40, 5), TopLit(Hex("#f4f6f7"), 1.1f, 0.85f, 10, 40));
    // Two bars of 10 by 20 and 20 by 10 pixels, both centred on (24, 25), the middle of the case.
    c.Fill(Box(19, 15, 29, 35, 1.5f), Hex("#e74c3c"));
    c.Fill(Box(14, 20, 34, 30, 1.5f), Hex("#e74c3c"));
    // The handle ends at y = 10, where the case begins, so it appears to stick out behind it.
    c.Fill(Box(18, 6, 30, 10, 2), kInk);
}

void DrawWeaponPickup(Canvas& c, Weapon w) {
    c.Glow(40, 24, 30, WithAlpha(Hex("#f7dc6f"), 0.45f));
    c.Fill(Ellipse(40, 26, 30, 14), WithAlpha(Hex("#f9e79f"), 0.25f));
    // The pistol is much shorter than the rest and is enlarged to stay readable beside them.
    const float scale = w == Weapon::Pistol ? 1.4f : 1.0f;
    // Moves the grip left by half the scaled reach so that the stretch in front of it is centred:
    // the pistol starts at 40 - 16 * 0.5 * 1.4 = 28.8 and reaches 51.2.
    DrawWeapon(c, w, 40 - WeaponReach(w) * 0.5f * scale, 24, scale);
}

void DrawExitArrow(Canvas& c) {
    c.Glow(32, 32, 30, WithAlpha(Hex("#2ecc71"), 0.45f));
    // Shaft and head form one outline of seven points, so no ink line separates them. The arrow
    // points along +x.
    c.Outlined(Polygon({{8, 24}, {34, 24}, {34, 12}, {58, 32}, {34, 52}, {34, 40}, {8, 40}}),
               TopLit(Hex("#58d68d"), 1.3f, 0.8f, 12, 52));
}

// --- user interface ----------------------------------------------------------------------

void DrawJoystickBase(Canvas& c) {
    c.Fill(Circle(128, 128, 120), WithAlpha(Hex("#0b0e17"), 0.35f));
    c.Fill(Ring(128, 128, 118, 4), WithAlpha(Hex("#ffffff"), 0.55f));
    c.Fill(Ring(128, 128, 70, 1.5f), WithAlpha(Hex("#ffffff"), 0.18f));
    for (int i = 0; i < 4; ++i) {
        const float a = i * kPi / 2;
        const float x = 128 + std::cos(a) * 96, y = 128 + std::sin(a) * 96;
        // (ux, uy) points outwards and (-uy, ux) across it, so one triangle serves all four
        // directions. For i = 0 the tip is (234, 128) and the base runs from (224, 118) to (224,
        // 138).
        const float ux = std::cos(a), uy = std::sin(a);
        c.Fill(Polygon({{x + ux * 10, y + uy * 10},
                        {x - uy * 10, y + ux * 10},
                        {x + uy * 10, y - ux * 10}}),
               WithAlpha(Hex("#ffffff"), 0.5f));
    }
}

void DrawJoystickKnob(Canvas& c) {
    c.Shadow(Circle(64, 64, 54), 4, 6, 0.4f);
    c.Fill(Circle(64, 64, 56), WithAlpha(Hex("#ffffff"), 0.6f));
    // Shading keeps alpha, so the knob's face stays at 0.85 everywhere and lets the game show
    // through evenly.
    c.Fill(Circle(64, 64, 50), Domed(WithAlpha(Hex("#d6dbe4"), 0.85f), 52, 48, 70));
    c.Fill(Ring(64, 64, 30, 2), WithAlpha(Hex("#8893a5"), 0.7f));
}

// A dark disc under a white ring stays visible over both bright and dark scenes; the middle is
// left free.
void DrawRoundButton(Canvas& c) {
    c.Fill(Circle(64, 64, 60), WithAlpha(Hex("#0b0e17"), 0.45f));
    c.Fill(Ring(64, 64, 58, 3), WithAlpha(Hex("#ffffff"), 0.6f));
}

void DrawCircularArrows(Canvas& c, float cx, float cy, float r) {
    const Rgba arrow = Hex("#ffffff");
    for (int half = 0; half < 2; ++half) {
        // Each arc covers half a turn less 0.35 radians at both ends. That leaves gaps of 0.7
        // between the arcs, about 22 pixels at radius 32, and the arrowheads need 10 of them.
        const float start = half * kPi + 0.35f, end = start + kPi - 0.7f;
        // The stroke is a row of stamped discs. At radius 32 they are 1.6 pixels apart with a
        // radius of 3, so no gaps show. A much larger r would need a finer step.
        for (float a = start; a < end; a += 0.05f)
            c.Fill(Circle(cx + std::cos(a) * r, cy + std::sin(a) * r, 3), arrow);
        const float hx = cx + std::cos(end) * r, hy = cy + std::sin(end) * r;
        // (tx, ty) is the direction in which the angle grows, (nx, ny) points away from the
        // centre. The tip goes 10 forward, the base 8 to each side.
        const float tx = -std::sin(end), ty = std::cos(end);
        const float nx = std::cos(end), ny = std::sin(end);
        c.Fill(Polygon({{hx + tx * 10, hy + ty * 10},
                        {hx + nx * 8, hy + ny * 8},
                        {hx - nx * 8, hy - ny * 8}}),
               arrow);
    }
}

void DrawReloadIcon(Canvas& c, Weapon w) {
    c.Fill(Circle(48, 48, 46), WithAlpha(Hex("#0b0e17"), 0.5f));
    c.Fill(Ring(48, 48, 44, 2.5f), WithAlpha(Hex("#ffffff"), 0.7f));
    DrawCircularArrows(c, 48, 48, 32);
    // Long weapons are shrunk to stay within the arrows: the rifle's reach becomes 30.6 pixels,
    // while the enlarged pistol's is 20.8.
    const float scale = w == Weapon::Pistol ? 1.3f : 0.85f;
    DrawWeapon(c, w, 48 - WeaponReach(w) * 0.5f * scale, 48, scale);
}

void DrawSwitchIcon(Canvas& c, Weapon w) {
    c.Fill(Circle(48, 48, 46), WithAlpha(Hex("#0b0e17"), 0.5f));
    c.Fill(Ring(48, 48, 44, 2.5f), WithAlpha(Hex("#ffffff"), 0.7f));
    const float scale = w == Weapon::Pistol ? 1.4f : 0.95f;
    // Placed at y = 42, above the middle, to make room for the double arrow at y = 70.
    DrawWeapon(c, w, 48 - WeaponReach(w) * 0.5f * scale, 42, scale);
    const Rgba arrow = Hex("#ffffff");
    // The shaft runs between the bases of the two heads, slightly into the left one, so the three
    // pieces join without a gap.
    c.Fill(Capsule({26, 70}, {62, 70}, 2.5f), arrow);
    c.Fill(Polygon({{62, 62}, {72, 70}, {62, 78}}), arrow);
    c.Fill(Polygon({{34, 62}, {24, 70}, {34, 78}}), arrow);
}

void DrawHealthBarBack(Canvas& c) {
    c.Fill(Box(0, 0, 256, 32, 10), WithAlpha(Hex("#0b0e17"), 0.75f));
    // The rim is the outer box with a smaller one cut out. Insetting by 3 while reducing the
    // radius only to 8 thickens the rim a little at the corners.
    c.Fill(Subtract(Box(0, 0, 256, 32, 10), Box(3, 3, 253, 29, 8)),
           WithAlpha(Hex("#ffffff"), 0.6f));
}

void DrawHealthBarFill(Canvas& c) {
    // Nearly white so that a tint decides its colour; the default tint is the red below.
    c.Fill(Box(4, 4, 252, 28, 7), TopLit(Hex("#e74c3c"), 1.3f, 0.85f, 4, 28));
    // The gloss runs from x = 10 to 246, which is exactly the stretching middle for this page's
    // border of 10, so its ends never get distorted.
    c.Fill(Box(10, 7, 246, 11, 2), WithAlpha(Hex("#ffffff"), 0.35f));
}

/// The filled part of a stat gauge (the bench's bars): amber, so that it never reads as health.
void DrawStatBarFill(Canvas& c) {
    // Same outline as the health fill, so both bars can share one backing picture and the same
    // slice border.
    c.Fill(Box(4, 4, 252, 28, 7), TopLit(Hex("#f0a830"), 1.3f, 0.8f, 4, 28));
    c.Fill(Box(10, 7, 246, 11, 2), WithAlpha(Hex("#ffffff"), 0.4f));
}

// Opaque: a panel over the fight must not let the walls and the HUD show through its text.
void DrawPanel(Canvas& c) {
    c.Fill(Box(0, 0, 128, 128, 16), Hex("#141a28"));
    // Radius 13 is 16 minus the 3-pixel inset, so the two corners share a centre and the rim keeps
    // its width all the way round.
    c.Fill(Subtract(Box(0, 0, 128, 128, 16), Box(3, 3, 125, 125, 13)),
           WithAlpha(Hex("#7fb3d5"), 0.8f));
}

void DrawButton(Canvas& c) {
    // The body stops at y = 72 on a page 76 high; the rows below are there for the shadow.
    c.Shadow(Box(4, 4, 252, 72, 18), 4, 4, 0.4f);
    c.Fill(Box(4, 4, 252, 72, 18), TopLit(Hex("#2e86c1"), 1.25f, 0.8f, 4, 72));
    c.Fill(Subtract(Box(4, 4, 252, 72, 18), Box(7, 7, 249, 69, 15)),
           WithAlpha(Hex("#ffffff"), 0.5f));
}

void DrawSliderTrack(Canvas& c) {
    // The radius is half the 12-pixel height, which makes the ends fully round.
    c.Fill(Box(0, 2, 256, 14, 6), WithAlpha(Hex("#0b0e17"), 0.7f));
    c.Fill(Subtract(Box(0, 2, 256, 14, 6), Box(2, 4, 254, 12, 4)), WithAlpha(Hex("#ffffff"), 0.5f));
}

void DrawSliderKnob(Canvas& c) {
    c.Shadow(Circle(20, 20, 16), 2, 3);
    c.Outlined(Circle(20, 20, 16), Domed(Hex("#ecf0f1"), 15, 14, 22), 2);
}

void DrawToggle(Canvas& c, bool on) {
    // Outlined lays ink under the whole box, so the 0.9 alpha of the off state lets ink through,
    // not the screen behind.
    c.Outlined(Box(6, 6, 58, 58, 10), on ? Hex("#27ae60") : WithAlpha(Hex("#1c2333"), 0.9f), 2.5f);
    c.Fill(Subtract(Box(6, 6, 58, 58, 10), Box(9, 9, 55, 55, 7)), WithAlpha(Hex("#ffffff"), 0.6f));
    // Both strokes of the tick share the point (28, 43). As a union they are filled once, so the
    // joint has one clean edge.
    if (on)
        c.Fill(Union(Capsule({18, 33}, {28, 43}, 4), Capsule({28, 43}, {47, 21}, 4)),
               Hex("#ffffff"));
}

void DrawDropdown(Canvas& c) {
    // The translucent body comes first; the rim then brightens its outer 3 pixels, and the arrow
    // marks it as a list that opens downwards.
    c.Fill(Box(2, 2, 254, 54, 10), WithAlpha(Hex("#1c2333"), 0.92f));
    c.Fill(Subtract(Box(2, 2, 254, 54, 10), Box(5, 5, 251, 51, 7)),
           WithAlpha(Hex("#7fb3d5"), 0.8f));
    c.Fill(Polygon({{220, 22}, {240, 22}, {230, 34}}), Hex("#ffffff"));
}

void DrawInteractIcon(Canvas& c) {
    c.Fill(Circle(48, 48, 46), WithAlpha(Hex("#0b0e17"), 0.5f));
    c.Fill(Ring(48, 48, 44, 2.5f), WithAlpha(Hex("#f7dc6f"), 0.9f));
    // A pointing hand: palm, fingers and a raised index finger.
    const Rgba hand = Hex("#ffffff");
    c.Fill(Box(32, 44, 62, 72, 8), hand);
    // The index finger starts at y = 20, far above the others at 42, and runs down into the palm
    // so that no seam shows. All pieces are opaque white and merge.
    c.Fill(Capsule({40, 20}, {40, 50}, 5), hand);
    for (int i = 0; i < 3; ++i)
        c.Fill(Capsule({49 + i * 7.0f, 42}, {49 + i * 7.0f, 52}, 3.5f), hand);
    // The thumb, slanting into the palm from the left.
    c.Fill(Capsule({28, 56}, {34, 50}, 4), hand);
}

void DrawPauseIcon(Canvas& c) {
    c.Fill(Circle(48, 48, 46), WithAlpha(Hex("#0b0e17"), 0.5f));
    c.Fill(Ring(48, 48, 44, 2.5f), WithAlpha(Hex("#ffffff"), 0.7f));
    // The two bars lie 4 to 14 pixels either side of x = 48, the middle of the disc.
    c.Fill(Box(34, 30, 44, 66, 3), Hex("#ffffff"));
    c.Fill(Box(52, 30, 62, 66, 3), Hex("#ffffff"));
}

/// A padlock for a control that cannot be used yet (a locked firearm's bench tab): a white body
/// with a dark keyhole under an arched shackle, as plain as the other on-screen icons.
void DrawLockIcon(Canvas& c) {
    const Rgba white = Hex("#ffffff");
    c.Shadow(Box(9, 22, 39, 44, 5), 2, 2, 0.45f);
    // The inner box is cut out down to the same bottom edge, y = 32, leaving an arch with two open
    // legs. The body, which starts at y = 22, then covers their ends.
    c.Fill(Subtract(Box(13, 5, 35, 32, 11), Box(18.5f, 10.5f, 29.5f, 32, 6)), white);
    c.Fill(Box(9, 22, 39, 44, 5), TopLit(white, 1.0f, 0.82f, 22, 44));
    // Circle and slot are joined into one keyhole; the slot starts at the circle's centre, so they
    // always overlap.
    c.Fill(Union(Circle(24, 31, 3.8f), Box(22.4f, 31, 25.6f, 39, 1.2f)), Hex("#1c2333"));
}

/// A plain button in the panels' slate colours, for the quieter choices (back, cancel).
/// A bench tab: dark when idle, lit under the pointer, bright blue with a gold edge when picked.
void DrawTab(Canvas& c, Rgba fill, Rgba edge, float edgeAlpha) {
    // Shadow, fill and rim all use this one shape. Callers vary only the colours and the rim's
    // alpha, so the three tab states line up exactly.
    const Shape tab = Box(4, 4, 188, 60, 14);
    c.Shadow(tab, 3, 3, 0.35f);
    c.Fill(tab, TopLit(fill, 1.25f, 0.8f, 4, 60));
    c.Fill(Subtract(tab, Box(7, 7, 185, 57, 11)), WithAlpha(edge, edgeAlpha));
}

/// The bench's portrait of Ryn with one firearm, on a lit disc.
void DrawCharacterPortrait(Canvas& c, Weapon w) {
    c.Glow(48, 48, 48, WithAlpha(Hex("#4fc3f7"), 0.45f));
    // Drawn before the player, so body and weapon lie over the ring. The centre worked out below
    // is 44 for the pistol, 38 for the shotgun and 36 for the rifle.
    c.Fill(Ring(48, 48, 44, 2), WithAlpha(Hex("#7fb3d5"), 0.8f));
    // Moved back so that a long barrel ends inside the ring.
    DrawPlayer(c, w, std::min(44.0f, 88.0f - 16.0f - WeaponReach(w)));
}

// Uses the same boxes as DrawButton, so the two can replace each other in a layout and share the
// slice border of 22.
void DrawButtonQuiet(Canvas& c) {
    c.Shadow(Box(4, 4, 252, 72, 18), 4, 4, 0.4f);
    c.Fill(Box(4, 4, 252, 72, 18), TopLit(Hex("#34495e"), 1.2f, 0.8f, 4, 72));
    c.Fill(Subtract(Box(4, 4, 252, 72, 18), Box(7, 7, 249, 69, 15)),
           WithAlpha(Hex("#ffffff"), 0.35f));
}

/// The frame round the control that the keyboard or gamepad has in focus.
void DrawFocusFrame(Canvas& c) {
    // Only the rim is filled and the middle stays transparent, so the focused control remains
    // visible through it. The corners end at 1 + 16 = 17, within the page's slice border of 18.
    c.Fill(Subtract(Box(1, 1, 63, 63, 16), Box(5, 5, 59, 59, 12)), Hex("#f7dc6f"));
}

/// The game's emblem: a virus cell with its spikes, split by a bright crack.
void DrawLogo(Canvas& c) {
    const float cx = 128, cy = 128;
    c.Glow(cx, cy, 124, WithAlpha(Hex("#8bc34a"), 0.35f));
    const Rgba spike = Hex("#6a9f2f");
    for (int i = 0; i < 12; ++i) {
        const float a = i * kPi / 6 + 0.2f;
        // Spikes start 70 pixels out, inside the cell of radius 78 that is drawn later, so their
        // roots are hidden.
        const Point from{cx + std::cos(a) * 70, cy + std::sin(a) * 70};
        const Point to{cx + std::cos(a) * 104, cy + std::sin(a) * 104};
        c.Outlined(Capsule(from, to, 6), spike, 2.5f);
        c.Outlined(Circle(to.x, to.y, 12), Domed(Hex("#9ccc65"), to.x - 4, to.y - 4, 16), 2.5f);
    }
    const Shape cell = Circle(cx, cy, 78);
    c.Outlined(cell, Domed(Hex("#7cb342"), cx - 26, cy - 30, 110), 3.5f);
    for (int i = 0; i < 7; ++i) {
        // Distances lie between 22 and 52 and radii between 7 and 12, so a spot ends at most 64
        // from the centre and never leaves the cell. Noise with its default seed keeps the pattern
        // the same on every run.
        const float a = i * 0.9f + 0.4f, r = 22.0f + 30.0f * Noise(i, 3);
        c.Fill(Circle(cx + std::cos(a) * r, cy + std::sin(a) * r, 7 + 5 * Noise(i, 9)),
               WithAlpha(Hex("#33691e"), 0.55f));
    }
    // Runs from 92 above the centre to 92 below, past the cell's edge at 78 on both sides, so it
    // splits the cell completely.
    const Shape crack = Polygon({{cx - 14, cy - 92},
                                 {cx + 16, cy - 30},
                                 {cx - 6, cy - 18},
                                 {cx + 22, cy + 92},
                                 {cx - 20, cy + 8},
                                 {cx + 2, cy - 4}});
    // Lies between cell and crack, so the light appears to come out of the split while the crack
    // itself stays crisp.
    c.Glow(cx, cy, 60, WithAlpha(Hex("#fff7d6"), 0.5f));
    c.Outlined(crack, TopLit(Hex("#fdfefe"), 1.0f, 0.9f, cy - 92, cy + 92), 3.0f);
}

void DrawWhite(Canvas& c) {
    // The box overshoots the 8-pixel page by one on every side, so each pixel centre is at least
    // 1.5 pixels inside and comes out fully opaque.
    c.Fill(Box(-1, -1, 9, 9), Hex("#ffffff"));
}

}  // namespace

// Builds a fresh list on each call, in a fixed order. The names become file names, so they must
// stay unique or one picture would overwrite another.
std::vector<SpritePage> StarterSprites() {
    std::vector<SpritePage> pages;
    auto add = [&](std::string name, int w, int h, std::function<void(Canvas&)> draw) {
        pages.push_back({std::move(name), w, h, std::move(draw)});
    };
    for (Weapon w : kWeapons) {
        const std::string name = WeaponName(w);
        // w is captured by value because the draw function runs later, when the loop variable no
        // longer exists.
        add("player_" + name, 96, 96, [w](Canvas& c) { DrawPlayer(c, w); });
        add("pickup_" + name, 80, 48, [w](Canvas& c) { DrawWeaponPickup(c, w); });
        add("icon_reload_" + name, 96, 96, [w](Canvas& c) { DrawReloadIcon(c, w); });
        add("icon_switch_" + name, 96, 96, [w](Canvas& c) { DrawSwitchIcon(c, w); });
    }
    // Enemy pages are square, so one size serves as both width and height and must match the
    // centre coordinates inside the draw function.
    struct EnemyKind {
        const char* name;
        int size;
        void (*draw)(Canvas&, float);
    };
    for (const EnemyKind& kind :
         {EnemyKind{"enemy_crawler", 72, DrawCrawler}, EnemyKind{"enemy_spitter", 80, DrawSpitter},
          EnemyKind{"enemy_splitter", 72, DrawSplitter},
          EnemyKind{"enemy_brute", 128, DrawBrute}}) {
        // Drawn facing +x, stored facing -x: an enemy's sprite is shown as it is while it goes
        // left and mirrored while it goes right.
        auto facingLeft = [kind](float phase) {
            // Copies of kind and phase are kept, since the list being looped over is gone by the
            // time a page is drawn.
            return [kind, phase](Canvas& c) {
                kind.draw(c, phase);
                // Has to follow the drawing, as it flips the pixels already on the canvas.
                c.MirrorHorizontally();
            };
        };
        // The page without a number is the same picture as frame 0, for use where no animation
        // runs.
        add(kind.name, kind.size, kind.size, facingLeft(0.0f));
        for (int frame = 0; frame < 4; ++frame) {
            // Phases are 0, 0.25, 0.5 and 0.75. Phase 1 is left out because the swinging parts
            // would be back where frame 0 has them, and the loop would pause.
            add(std::string(kind.name) + "_" + std::to_string(frame), kind.size, kind.size,
                facingLeft(frame / 4.0f));
        }
    }
    add("bullet", 24, 10, DrawBullet);
    add("enemy_projectile", 24, 24, DrawEnemyProjectile);
    add("muzzle_flash", 48, 48, DrawMuzzleFlash);
    add("hit_enemy", 48, 48, [](Canvas& c) { DrawSplat(c, Hex("#8bc34a"), 1); });
    add("hit_player", 48, 48, [](Canvas& c) { DrawSplat(c, Hex("#e53935"), 2); });
    add("hit_wall", 32, 32, DrawSparks);
    add("flame_particle", 32, 32, DrawFlame);
    add("smoke_particle", 32, 32, DrawSmoke);
    add("particle", 32, 32, DrawSoftDot);
    add("floor", 64, 64, DrawFloor);
    add("floor_large", 256, 256, DrawFloorLarge);
    add("wall", 64, 64, DrawWall);
    add("door_closed", 64, 64, [](Canvas& c) { DrawDoor(c, false); });
    add("door_open", 64, 64, [](Canvas& c) { DrawDoor(c, true); });
    add("gate", 64, 64, DrawGate);
    add("switch", 64, 64, DrawSwitch);
    add("upgrade_bench", 128, 64, DrawBench);
    add("checkpoint", 64, 64, [](Canvas& c) { DrawCheckpoint(c, false); });
    add("checkpoint_active", 64, 64, [](Canvas& c) { DrawCheckpoint(c, true); });
    add("ammo_box", 48, 48, DrawAmmoBox);
    add("medkit", 48, 48, DrawMedkit);
    add("exit_arrow", 64, 64, DrawExitArrow);
    add("joystick_base", 256, 256, DrawJoystickBase);
    add("joystick_knob", 128, 128, DrawJoystickKnob);
    add("button_round", 128, 128, DrawRoundButton);
    add("icon_interact", 96, 96, DrawInteractIcon);
    add("icon_pause", 96, 96, DrawPauseIcon);
    add("icon_lock", 48, 48, DrawLockIcon);
    add("healthbar_back", 256, 32, DrawHealthBarBack);
    // Applies to the page just added, so this line must stay directly behind its add call. The
    // border of 12 exceeds the corner radius of 10, which keeps the corners out of the stretched
    // middle.
    pages.back().sliceBorder = 12;
    add("healthbar_fill", 256, 32, DrawHealthBarFill);
    pages.back().sliceBorder = 10;
    add("statbar_fill", 256, 32, DrawStatBarFill);
    pages.back().sliceBorder = 10;
    add("panel", 128, 128, DrawPanel);
    pages.back().sliceBorder = 18;
    add("button", 256, 76, DrawButton);
    pages.back().sliceBorder = 22;
    add("slider_track", 256, 16, DrawSliderTrack);
    pages.back().sliceBorder = 7;
    add("slider_knob", 40, 40, DrawSliderKnob);
    add("toggle_off", 64, 64, [](Canvas& c) { DrawToggle(c, false); });
    add("toggle_on", 64, 64, [](Canvas& c) { DrawToggle(c, true); });
    add("dropdown", 256, 56, DrawDropdown);
    pages.back().sliceBorder = 14;
    add("button_quiet", 256, 76, DrawButtonQuiet);
    pages.back().sliceBorder = 22;
    // The three tab pages share one size and one border, so changing state swaps only the colours.
    add("tab_idle", 192, 64, [](Canvas& c) { DrawTab(c, Hex("#34495e"), Hex("#ffffff"), 0.25f); });
    pages.back().sliceBorder = 18;
    add("tab_hover", 192, 64, [](Canvas& c) { DrawTab(c, Hex("#4a6a8a"), Hex("#ffffff"), 0.6f); });
    pages.back().sliceBorder = 18;
    add("tab_active", 192, 64, [](Canvas& c) { DrawTab(c, Hex("#2e86c1"), Hex("#f7dc6f"), 1.0f); });
    pages.back().sliceBorder = 18;
    // Portraits exist for these three weapons only; unlike the player sprites, this list does not
    // follow kWeapons.
    for (Weapon w : {Weapon::Pistol, Weapon::Shotgun, Weapon::Rifle})
        add(std::string("char_") + WeaponName(w), 96, 96,
            [w](Canvas& c) { DrawCharacterPortrait(c, w); });
    add("focus_frame", 64, 64, DrawFocusFrame);
    pages.back().sliceBorder = 18;
    add("logo", 256, 256, DrawLogo);
    add("white", 8, 8, DrawWhite);
    return pages;
}

}  // namespace sb::art
