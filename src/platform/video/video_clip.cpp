#include "platform/video/video_clip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/scene/field_reader.h"
#include "platform/services/asset_files.h"
#include "platform/services/asset_json.h"
#include "platform/video/video_system.h"

namespace sb {

namespace {

using nlohmann::json;

int PositiveInt(const json& doc, const char* key, int fallback, int least) {
    if (!doc.contains(key)) return fallback;
    const json& v = doc.at(key);
    if (!v.is_number_integer() || v.get<int>() < least)
        throw AssetFormatError(std::string("\"") + key + "\" must be a whole number, " +
                               std::to_string(least) + " or more");
    return v.get<int>();
}

const std::string kNoFrame;

}  // namespace

std::shared_ptr<const VideoClip> VideoClip::Make(std::string name, float length,
                                                 std::vector<std::string> frames,
                                                 int prepareFrames) {
    auto clip = std::make_shared<VideoClip>();
    clip->name_ = std::move(name);
    clip->length_ = std::max(0.0f, length);
    clip->frames_ = std::move(frames);
    clip->prepareFrames_ = std::max(1, prepareFrames);
    return clip;
}

std::shared_ptr<const VideoClip> VideoClip::Parse(std::string name, std::string_view text,
                                                  std::string& error) {
    try {
        const json doc = json::parse(text, nullptr, true, true);
        if (!doc.is_object()) throw AssetFormatError("expected an object");
        if (!doc.contains("length") || !doc.at("length").is_number() ||
            !std::isfinite(doc.at("length").get<float>()) || doc.at("length").get<float>() < 0.0f)
            throw AssetFormatError("\"length\" must be a number of seconds, 0 or more");
        std::vector<std::string> frames;
        const json& list = doc.contains("frames") ? doc.at("frames") : json::array();
        if (!list.is_array()) throw AssetFormatError("\"frames\" must be a list of sprite names");
        for (const json& f : list) {
            if (!f.is_string()) throw AssetFormatError("\"frames\" must be a list of sprite names");
            frames.push_back(f.get<std::string>());
        }
        auto made = Make(name, doc.at("length").get<float>(), std::move(frames),
                         PositiveInt(doc, "prepareFrames", 1, 1));
        auto clip = std::const_pointer_cast<VideoClip>(made);
        clip->width_ = PositiveInt(doc, "width", 0, 0);
        clip->height_ = PositiveInt(doc, "height", 0, 0);
        if (doc.contains("audio")) {
            if (!doc.at("audio").is_string())
                throw AssetFormatError("\"audio\" must be a clip name");
            clip->audio_ = doc.at("audio").get<std::string>();
        }
        return clip;
    } catch (const json::exception& e) {
        error = "video clip '" + name + "': " + e.what();
    } catch (const AssetFormatError& e) {
        error = "video clip '" + name + "': " + e.what();
    }
    return nullptr;
}

int VideoClip::FrameIndexAt(double time) const {
    if (frames_.empty()) return -1;
    const auto count = static_cast<int>(frames_.size());
    if (length_ <= 0.0f) return count - 1;
    // Clamped before the conversion: a very short clip puts late times far past any int.
    const double at = std::floor(time / length_ * count);
    return at >= 0.0 ? static_cast<int>(std::min(at, count - 1.0)) : 0;
}

const std::string& VideoClip::FrameAt(double time) const {
    const int index = FrameIndexAt(time);
    return index < 0 ? kNoFrame : frames_[index];
}

void FieldCodec<VideoClipHandle>::Read(VideoClipHandle& out, const FieldReader& in) {
    out.reset();
    if (in.IsNull()) return;
    std::string error;
    out = in.Owner().GetEngine().Service<VideoSystem>().LoadClip(in.AsString(), error);
    if (!out) ReportAssetError(in, error);
}

}  // namespace sb
