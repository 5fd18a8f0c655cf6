#pragma once

#include <string>

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "support/test_engine.h"

namespace sb::testing {

/// An engine with one 1000 x 500 canvas, widgets placed by their lower-left corner, and
/// pointer gestures fed through the input system (each applied by one frame).
class UiTest : public EngineTest {
  protected:
    void SetUp() override {
        MakeEngine();
        input_ = &GetEngine().Service<InputSystem>();
        canvasObject_ = &GetEngine().CreateObject("Canvas");
        canvasObject_->AddComponent<Canvas>().referenceResolution = {1000.0f, 500.0f};
    }

    /// An object under `parent` (the canvas by default) covering [x, x+w] x [y, y+h] of the
    /// parent's rectangle.
    SceneObject& Widget(const std::string& name, float x, float y, float w, float h,
                        SceneObject* parent = nullptr) {
        SceneObject& o =
            GetEngine().CreateObject(name, &(parent ? *parent : *canvasObject_).GetTransform());
        UiRect& rect = o.AddComponent<UiRect>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
        rect.anchoredPosition = {x, y};
        rect.sizeDelta = {w, h};
        return o;
    }

    InputSystem& Input() { return *input_; }
    void Down(int id, Vector2 p) {
        input_->PointerDown(id, p);
        Step();
    }
    void Move(int id, Vector2 p) {
        input_->PointerMove(id, p);
        Step();
    }
    void Up(int id, Vector2 p) {
        input_->PointerUp(id, p);
        Step();
    }
    void Tap(Vector2 p, int id = 0) {
        input_->PointerDown(id, p);
        input_->PointerUp(id, p);
        Step();
    }

    InputSystem* input_ = nullptr;
    SceneObject* canvasObject_ = nullptr;
};

}  // namespace sb::testing
