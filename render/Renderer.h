#pragma once
// Draws a Frame through an SDL renderer: the reference screen scaled to fit the output, centred,
// with bars beside it. Texts through SDL2_ttf with their colour mark-up; sprites from their pixels,
// else from a PNG named after them, else a flat rectangle of their colour. Textures of texts and
// pictures are kept between frames.
#include "render/Frame.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace mirel::render {

// The font shipped by Debian's fonts-dejavu-core.
inline constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Renderer {
public:
    // `spriteFolder`: where "<name>.png" pictures of named sprites are looked up.
    Renderer(SDL_Renderer* target, std::string fontPath = kDefaultFont, std::string spriteFolder = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False (and why) when the font cannot be opened.
    bool Ready(std::string* error = nullptr) const;
    void Draw(const Frame& frame);

    // Between output pixels and the reference screen.
    float scale() const { return _scale; }
    engine::Vector2 ToReference(float x, float y) const {
        return {(x - _offsetX) / _scale, (y - _offsetY) / _scale};
    }
    engine::Vector2 ToOutput(engine::Vector2 p) const {
        return {p.x * _scale + _offsetX, p.y * _scale + _offsetY};
    }

private:
    struct Piece; // a run of text in one colour, laid out on a line
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    void Fit();
    void FillBox(const Box& box, engine::Color c);
    void Outline(const Box& box, engine::Color c);
    void DrawSprite(const DrawItem& item);
    void DrawText(const DrawItem& item);
    TTF_Font* Font(int pixels);
    const TextTexture* TextureOf(const std::string& text, int pixels, engine::Color c);
    SDL_Texture* SpriteTexture(const std::shared_ptr<engine::Sprite>& sprite);
    void SetClip(const Box& clip);

    SDL_Renderer* _target;
    std::string _fontPath;
    std::string _spriteFolder;
    std::string _fontError;
    float _scale = 1, _offsetX = 0, _offsetY = 0;
    int _outW = 0, _outH = 0;
    std::map<int, TTF_Font*> _fonts;
    // Least recently used texts leave first once the cache is full.
    using TextKey = std::string;
    std::list<std::pair<TextKey, TextTexture>> _texts;
    std::unordered_map<TextKey, std::list<std::pair<TextKey, TextTexture>>::iterator> _textIndex;
    struct SpriteEntry {
        std::weak_ptr<engine::Sprite> sprite;
        SDL_Texture* texture = nullptr; // null: drawn as a flat rectangle
    };
    std::map<const engine::Sprite*, SpriteEntry> _sprites;
    std::map<std::string, SDL_Texture*> _pngs; // by sprite name; null: no such file
};

// Writes the renderer's current output as a PNG file.
bool SavePng(SDL_Renderer* renderer, const std::string& path, std::string* error);
// Writes a surface as a PNG file.
bool SavePng(SDL_Surface* surface, const std::string& path, std::string* error);

} // namespace mirel::render
