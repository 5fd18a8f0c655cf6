#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/value.h"
#include "platform/scene/field_codec.h"

namespace sb {

enum class TimelineActionKind { Activate, Deactivate, Move, SetText, Call, Enable, Disable };

/// One timed step of a timeline, applied to the object at `target` (a path of names from a
/// root, or a single name anywhere, active or not).
struct TimelineAction {
    /// Seconds from the timeline's start.
    float time = 0.0f;
    TimelineActionKind kind = TimelineActionKind::Activate;
    std::string target;
    /// Move: where to, in world units (z is kept unless given); over `duration` seconds.
    Vector3 to;
    bool hasZ = false;
    float duration = 0.0f;
    /// SetText: the text; Call: the operation and its argument.
    std::string text;
    std::string operation;
    Value argument;
    /// Enable, Disable: the component type turned on or off on the target (a camera's follow
    /// while a cutscene steers the camera itself).
    std::string component;
};

/// A timeline file from assets/timelines/NAME.json (the format is in assets/README.md): a
/// length and timed actions, ordered by time.
class TimelineAsset {
  public:
    /// Parses a timeline file's text. Returns null and sets `error` for a file that does not
    /// match the format.
    static std::shared_ptr<const TimelineAsset> Parse(std::string name, std::string_view text,
                                                      std::string& error);
    /// A timeline made in code; actions are sorted by time.
    static std::shared_ptr<const TimelineAsset> Make(std::string name, float length,
                                                     std::vector<TimelineAction> actions);

    const std::string& Name() const { return name_; }
    /// Seconds; the timeline stops when it gets there.
    float Length() const { return length_; }
    const std::vector<TimelineAction>& Actions() const { return actions_; }

  private:
    std::string name_;
    float length_ = 0.0f;
    std::vector<TimelineAction> actions_;
};

using TimelineAssetHandle = std::shared_ptr<const TimelineAsset>;

/// A timeline field: the timeline's name (assets/timelines/NAME.json), or null. A missing or
/// damaged file logs an error naming it and leaves the field null.
template <>
struct FieldCodec<TimelineAssetHandle> {
    static void Read(TimelineAssetHandle& out, const FieldReader& in);
};

}  // namespace sb
