#pragma once
// Pictures: a texture holds RGBA pixels; a sprite is a named region of one with a pivot.
// Widgets share sprites through std::shared_ptr<Sprite>.
#include "engine/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture2D {
public:
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // RGBA, row by row, 4 bytes a pixel

    Texture2D() = default;
    Texture2D(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
    // A 1x1 opaque black texture (the fade cover's picture).
    static std::shared_ptr<Texture2D> Black() {
        auto t = std::make_shared<Texture2D>(1, 1);
        t->name = "Black";
        t->pixels = {0, 0, 0, 255};
        return t;
    }
};

class Sprite {
public:
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // RGBA of the region, row by row
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    std::shared_ptr<Texture2D> texture;

    // The region `rect` of `texture` (the whole texture when rect is empty).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect = {},
                                          Vector2 pivot = {0.5f, 0.5f}, std::string name = {}) {
        auto s = std::make_shared<Sprite>();
        if (rect.width <= 0 || rect.height <= 0)
            rect = {0, 0, static_cast<float>(texture ? texture->width : 0),
                    static_cast<float>(texture ? texture->height : 0)};
        s->rect = rect;
        s->pivot = pivot;
        s->name = name.empty() && texture ? texture->name : std::move(name);
        s->width = static_cast<int>(rect.width);
        s->height = static_cast<int>(rect.height);
        if (texture) {
            int x0 = static_cast<int>(rect.x), y0 = static_cast<int>(rect.y);
            s->pixels.reserve(static_cast<size_t>(s->width) * s->height * 4);
            for (int y = y0; y < y0 + s->height; ++y)
                for (int x = x0; x < x0 + s->width; ++x) {
                    if (x < 0 || y < 0 || x >= texture->width || y >= texture->height) {
                        s->pixels.insert(s->pixels.end(), {0, 0, 0, 0});
                        continue;
                    }
                    auto at = texture->pixels.begin() + (static_cast<size_t>(y) * texture->width + x) * 4;
                    s->pixels.insert(s->pixels.end(), at, at + 4);
                }
        }
        s->texture = std::move(texture);
        return s;
    }
};

} // namespace engine
