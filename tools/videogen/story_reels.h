#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "film.h"

namespace sb::film {

/// One clip to make: its size and rate, how each picture is drawn at `t` seconds, and its
/// sound (left and right, -1..1) at `t` seconds.
struct Reel {
    std::string name;
    int width = 640;
    int height = 360;
    int fps = 24;
    float seconds = 10;
    int sampleRate = 44100;
    std::string bitrate = "160k";
    std::string soundQuality = "0";
    std::function<void(Frame&, float t)> draw;
    std::function<std::pair<float, float>(float t)> sound;
};

/// The opening and the ending of the story.
std::vector<Reel> StoryReels();
/// A small numbered countdown with a tone, for the decoder's tests.
std::vector<Reel> TestReels();

}  // namespace sb::film
