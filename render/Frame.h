#pragma once
// One frame of the widget tree as flat drawing work, in the reference screen's units (1080x1920,
// origin top-left, y down). Building it reads the widgets only; drawing it is the renderer's.
#include "engine/ui/Geometry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class InputField;
class Sprite;
} // namespace engine

namespace mirel::render {

inline constexpr float kReferenceWidth = 1080;
inline constexpr float kReferenceHeight = 1920;

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0; // top-left and bottom-right corners
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    bool Contains(engine::Vector2 p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
    Box Intersect(const Box& o) const;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

struct DrawItem {
    enum class Kind { Fill, Outline, Sprite, Text };
    Kind kind = Kind::Fill;
    Box box;
    Box clip; // nothing is drawn outside it
    engine::Color color;
    std::shared_ptr<engine::Sprite> sprite; // Sprite: the picture (missing pixels: a flat rectangle)
    std::string text;                       // Text: with its colour mark-up
    float fontSize = 36;
    engine::TextAlignment alignment = engine::TextAlignment::Center;
    bool wrap = true;
};

// Where an object landed, in drawing order (later ones are on top).
struct Hit {
    engine::GameObject* object = nullptr;
    Box box;
};

// A root canvas and how far down its content runs, unscrolled (past kReferenceHeight: it scrolls).
struct Page {
    engine::GameObject* canvas = nullptr;
    float bottom = 0;
    float scrolled = 0;
};

struct Frame {
    std::vector<DrawItem> items;
    std::vector<Hit> hits;
    std::vector<Page> pages; // lowest first
    // The object under `point` that was drawn last, among those `accept` takes; null if none.
    template <class Accept> engine::GameObject* TopMost(engine::Vector2 point, Accept accept) const {
        for (auto it = hits.rbegin(); it != hits.rend(); ++it)
            if (it->box.Contains(point) && accept(it->object)) return it->object;
        return nullptr;
    }
    const Hit* Find(const engine::GameObject* object) const {
        for (auto& h : hits)
            if (h.object == object) return &h;
        return nullptr;
    }
};

// What the host adds to the widgets' own state.
struct Pointer {
    const engine::GameObject* pressed = nullptr; // held down under the pointer
    const engine::InputField* focused = nullptr; // takes the keyboard
    bool caretOn = true;                         // the caret blinks
    // How far each root canvas is scrolled up (a screen longer than the phone's).
    std::map<const engine::GameObject*, float> scrolled;
};

// Lays out and lists the loaded scenes' canvases, lowest sorting order first.
Frame BuildFrame(const Pointer& pointer = {});

} // namespace mirel::render
