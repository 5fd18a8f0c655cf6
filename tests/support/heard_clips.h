#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace sb::testing {

/// Keeps the names of the clips started in each frame (the mixer forgets them at its end).
class HeardClips : public Component {
  public:
    std::vector<std::string> names;
    void LateUpdate() override {
        for (const PlayRequest& request : GetEngine().Service<AudioMixer>().PlayRequests())
            if (request.clip) names.push_back(request.clip->Name());
    }
    int Count(const std::string& name) const {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
};

}  // namespace sb::testing
