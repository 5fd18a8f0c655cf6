/*
 * Builds the report as fixed-width text, one section after another: engine phases, physics steps,
 * path searches. Each section is left out when its source is absent, so the result may be empty.
 * FindService gives a pointer to test, which lets the report cover just what the run has.
 */
#include "app/profile_report.h"

#include <cstdio>

#include "platform/core/engine.h"
#include "platform/pathfinding/pathfinding_service.h"
#include "platform/physics/physics_world.h"

namespace sb {

namespace {

void AddRow(std::string& out, const char* name, const PhaseTimes& times) {
    char line[160];
    // Two spaces and a 26-wide name fill the 28 columns of the heading's title, which lines the
    // numbers up under their headings. snprintf cuts a longer line to fit the buffer, terminator
    // included.
    std::snprintf(line, sizeof line, "  %-26s %9.3f %9.3f %10llu\n", name, times.MeanMs(),
                  times.worstMs, static_cast<unsigned long long>(times.count));
    out += line;
}

void AddHeading(std::string& out, const char* title) {
    char line[160];
    std::snprintf(line, sizeof line, "%-28s %9s %9s %10s\n", title, "mean ms", "worst ms", "count");
    out += line;
}

}  // namespace

std::string ProfileReport(Engine& engine) {
    std::string out;
    if (const EngineProfile* profile = engine.Profile()) {
        AddHeading(out, "profile: per frame");
        // kNames and the profile's phases share one index, so their orders must match.
        for (size_t i = 0; i < EngineProfile::kPhaseCount; ++i)
            AddRow(out, EngineProfile::kNames[i], profile->phases[i]);
    }
    if (const auto* physics = engine.FindService<PhysicsWorld>()) {
        const PhysicsStepTimes& t = physics->StepTimes();
        AddHeading(out, "profile: per physics step");
        AddRow(out, "whole step", t.total);
        AddRow(out, "sync before the step", t.sync);
        AddRow(out, "Box2D step", t.box2d);
        // The leading spaces in the name mark this and the next three rows as parts of the Box2D
        // step; they count toward the name's 26 columns.
        AddRow(out, "  Box2D collide", t.collide);
        AddRow(out, "  Box2D solve", t.solve);
        AddRow(out, "  Box2D time of impact", t.solveToi);
        AddRow(out, "  Box2D broad phase", t.broadphase);
        AddRow(out, "write-back", t.writeBack);
        AddRow(out, "contact callbacks", t.contacts);
    }
    if (const auto* paths = engine.FindService<PathfindingService>()) {
        AddHeading(out, "profile: path-finding");
        AddRow(out, "one search", paths->SearchTimes());
        AddRow(out, "main thread's wait", paths->WaitTimes());
        // A bare count has no mean or worst time, so it is formatted here instead of through
        // AddRow.
        char line[160];
        std::snprintf(line, sizeof line, "  %-26s %30llu\n", "requests answered unsearched",
                      static_cast<unsigned long long>(paths->SharedAnswers()));
        out += line;
    }
    return out;
}

}  // namespace sb
