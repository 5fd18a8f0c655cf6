/*
 * Steps a running timeline through its actions in time order. Play takes hold of the timeline and
 * runs what is due at time 0; each Update then moves the time on through Advance, which runs the
 * due actions and after them moves the glides those actions began. Reaching the length, or
 * SkipToEnd, goes through Finish, and Finish and Stop both leave through End. An action may itself
 * pause or stop this player, so the state is checked again after each one.
 */
#include "platform/timeline/timeline_player.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/type_builder.h"
#include "platform/services/operation_calls.h"

namespace sb {

SB_REGISTER_COMPONENT(TimelinePlayer) {
    type.Field(SB_FIELD(timeline))
        .Field(SB_FIELD(playOnAwake))
        .Field(SB_FIELD(stopped))
        .Operation("Play", &TimelinePlayer::Play)
        .Operation("Pause", &TimelinePlayer::Pause)
        .Operation("Stop", &TimelinePlayer::Stop)
        .Operation("SkipToEnd", &TimelinePlayer::SkipToEnd);
}

namespace {

Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void TimelinePlayer::OnEnable() {
    // A paused player stays paused when enabled again; a stopped one starts over.
    if (playOnAwake && state_ == TimelineState::Stopped) Play();
}

void TimelinePlayer::Play() {
    if (state_ == TimelineState::Playing) return;
    if (state_ == TimelineState::Paused) {
        state_ = TimelineState::Playing;
        return;
    }
    // playing_ is a handle of its own, so changing the field during a run counts only from the
    // next start. The empty timeline has length 0, which the first Update reaches.
    playing_ = timeline ? timeline : TimelineAsset::Make("(none)", 0.0f, {});
    if (!timeline)
        Log::Warning("Timeline player on '" + GetObject().name + "' has no timeline to play");
    state_ = TimelineState::Playing;
    time_ = 0.0;
    nextAction_ = 0;
    glides_.clear();
    warned_.clear();
    // Actions at time 0 belong to the first picture, not to a frame later.
    Advance(0.0);
}

void TimelinePlayer::Pause() {
    if (state_ == TimelineState::Playing) state_ = TimelineState::Paused;
}

void TimelinePlayer::Stop() {
    if (state_ != TimelineState::Stopped) End();
}

void TimelinePlayer::SkipToEnd() {
    if (state_ == TimelineState::Stopped) return;
    state_ = TimelineState::Playing;  // a paused timeline's actions run too
    // Going no further than the length leaves out actions timed after it: with length 5, one at 6
    // does not run.
    Advance(playing_->Length());
    Finish();
}

void TimelinePlayer::Update() {
    if (state_ != TimelineState::Playing) return;
    const double to = time_ + GetEngine().Time().deltaTime;
    if (to >= playing_->Length()) {
        Advance(playing_->Length());
        Finish();
        return;
    }
    Advance(to);
}

void TimelinePlayer::Advance(double to) {
    time_ = to;
    const auto& actions = playing_->Actions();
    while (nextAction_ < actions.size() && actions[nextAction_].time <= to &&
           state_ == TimelineState::Playing) {
        // The index moves on before the action runs, so an action that calls SkipToEnd on this
        // player is not run again by it.
        RunAction(nextAction_++);
    }
    MoveGlides(false);
}

void TimelinePlayer::Finish() {
    // Moves still under way land on their goal: the timeline's end is its last picture.
    MoveGlides(true);
    if (state_ == TimelineState::Playing) End();  // else an action stopped it already
}

void TimelinePlayer::End() {
    // All is reset before listeners are told, so one that calls Play finds a stopped player and
    // starts from the beginning.
    state_ = TimelineState::Stopped;
    time_ = 0.0;
    glides_.clear();
    stopped.Invoke();
}

void TimelinePlayer::RunAction(size_t index) {
    const TimelineAction& action = playing_->Actions()[index];
    SceneObject* target = FindTarget(action.target);
    if (!target) {
        WarnOnce(index, "finds no object '" + action.target + "'");
        return;
    }
    switch (action.kind) {
        case TimelineActionKind::Activate:
            target->SetActive(true);
            break;
        case TimelineActionKind::Deactivate:
            target->SetActive(false);
            break;
        case TimelineActionKind::Move:
            // Only the start is noted here; Advance moves the glide right after its loop, so a
            // move without duration lands at once.
            glides_.push_back({index, target, target->GetTransform().Position()});
            break;
        case TimelineActionKind::SetText:
            if (!CallOnEveryComponent(*target, "SetText", Value{action.text}))
                WarnOnce(index, "finds nothing that shows text on '" + action.target + "'");
            break;
        case TimelineActionKind::Call:
            if (!CallOnEveryComponent(*target, action.operation, action.argument))
                WarnOnce(index, "finds no operation '" + action.operation + "' on '" +
                                    action.target + "'");
            break;
        case TimelineActionKind::Enable:
        case TimelineActionKind::Disable:
            if (!SetComponentsEnabled(*target, action.component,
                                      action.kind == TimelineActionKind::Enable))
                WarnOnce(index, "finds no " + action.component + " on '" + action.target + "'");
            break;
    }
}

bool TimelinePlayer::SetComponentsEnabled(SceneObject& target, const std::string& typeName,
                                          bool enabled) {
    const ComponentType* wanted = TypeRegistry::Get().Find(typeName);
    if (!wanted) return false;
    bool found = false;
    for (const auto& component : target.Components()) {
        if (!component->Type().IsA(*wanted)) continue;
        component->SetEnabled(enabled);
        found = true;
    }
    return found;
}

void TimelinePlayer::MoveGlides(bool finish) {
    const auto& actions = playing_->Actions();
    // Each glide is moved inside the test and dropped once it has landed or its target is gone.
    std::erase_if(glides_, [&](const Glide& glide) {
        const TimelineAction& action = actions[glide.action];
        SceneObject* target = glide.target.Get();
        if (!target) return true;
        // Counted from the action's own time, not from the frame that ran it: an action at 2 with
        // duration 4 is at t 0.25 when the time is 3.
        const double elapsed = time_ - action.time;
        const float t = finish || action.duration <= 0.0f
                            ? 1.0f
                            : static_cast<float>(std::min(1.0, elapsed / action.duration));
        Vector3 goal = action.to;
        if (!action.hasZ) goal.z = glide.from.z;
        target->GetTransform().SetPosition(Lerp(glide.from, goal, t));
        return t >= 1.0f;
    });
}

SceneObject* TimelinePlayer::FindTarget(const std::string& path) const {
    if (path == ".") return &GetObject();
    if (path.starts_with("./")) {
        Transform* found = GetTransform().Find(std::string_view(path).substr(2));
        return found ? &found->GetObject() : nullptr;
    }
    const size_t slash = path.find('/');
    const std::string_view first = std::string_view(path).substr(0, slash);
    for (SceneObject* object : GetEngine().AllObjects()) {
        if (object->name != first) continue;
        if (slash == std::string::npos) return object;
        // A path starts at a root, so a child of that name is passed over; a root lacking the rest
        // lets the search go on to the next one.
        if (object->Parent()) continue;
        if (Transform* found =
                object->GetTransform().Find(std::string_view(path).substr(slash + 1)))
            return &found->GetObject();
    }
    return nullptr;
}

void TimelinePlayer::WarnOnce(size_t action, const std::string& message) {
    // insert gives false for an action already noted; Play empties the set when it starts over, so
    // each run warns afresh.
    if (!warned_.insert(action).second) return;
    Log::Warning("Timeline '" + playing_->Name() + "' on '" + GetObject().name + "' " + message);
}

}  // namespace sb
