/*
 * Turns the flat item list of a Frame into SDL draw calls. Draw first calls Fit, which sets the
 * scale and offsets that the other drawing methods use to turn reference units into output pixels,
 * then walks the items in order and hands each to the method for its kind. DrawText splits mark-up
 * into coloured runs, wraps them and gets a texture per piece from TextureOf; DrawSprite gets its
 * texture from SpriteTexture. Fonts, texts and pictures are cached in members, failed loads
 * included. The textures belong to the SDL renderer passed in, which is neither presented nor
 * destroyed here.
 */
#include "render/Renderer.h"

#include "engine/net/ImageDecoder.h"
#include "engine/ui/Sprite.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace mirel::render {
namespace {

// Counts cached text pieces, not bytes; TextureOf drops the least recently used one when an
// insertion goes past it.
constexpr size_t kTextCacheSize = 2048;

// A stretch of text with its tags already removed, in the colour that applied to it.
struct Run {
    std::string text;
    engine::Color color;
};

// The cast to unsigned char matters: tolower is undefined for negative values, which the bytes of
// accented UTF-8 letters can be where char is signed.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Rich-text colour names as the original engine reads them.
std::optional<engine::Color> NamedColour(std::string name) {
    // Quotes go first, so <color="red"> and <color=red> give the same name.
    name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
    name.erase(std::remove(name.begin(), name.end(), '\''), name.end());
    name = Lower(name);
    struct Named {
        const char* name;
        engine::Color c;
    };
    static const Named named[] = {
        {"black", {0, 0, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"orange", {1, 0.65f, 0, 1}},
        {"purple", {0.63f, 0.13f, 0.94f, 1}},
        {"red", {1, 0, 0, 1}},
        {"white", {1, 1, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"lime", {0, 1, 0, 1}},
        {"brown", {0.65f, 0.16f, 0.16f, 1}},
    };
    for (auto& n : named)
        if (name == n.name) return n.c;
    // Takes #rrggbb or #rrggbbaa. The name is lower case by now, so the digit list needs no
    // capitals, and having checked each digit means std::stoi cannot throw. "#ff8000" gives red 1,
    // green 128/255 (about 0.5), blue 0 and, with no fourth pair, alpha 1.
    if ((name.size() == 7 || name.size() == 9) && name[0] == '#' &&
        name.find_first_not_of("0123456789abcdef", 1) == std::string::npos) {
        auto byte = [&](size_t at) {
            return static_cast<float>(std::stoi(name.substr(at, 2), nullptr, 16)) / 255.f;
        };
        return engine::Color{byte(1), byte(3), byte(5), name.size() == 9 ? byte(7) : 1.f};
    }
    return std::nullopt;
}

// The text as runs of one colour; mark-up that only styles (bold, size...) is dropped.
std::vector<Run> Runs(const std::string& text, engine::Color base) {
    // Just these names count as mark-up; any other text between angle brackets is kept and drawn
    // as written.
    static const char* kStyles[] = {"b",   "i",    "u",    "s",     "size", "sup",
                                    "sub", "mark", "font", "align", "color"};
    std::vector<Run> runs(1, Run{"", base});
    // The base colour sits at the bottom and is not popped, so a stray </color> leaves the text in
    // it and back() is always valid.
    std::vector<engine::Color> stack{base};
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            size_t end = text.find('>', i);
            // A '<' with no '>' within the next 63 characters is taken as plain text.
            if (end != std::string::npos && end - i < 64) {
                std::string tag = text.substr(i + 1, end - i - 1);
                bool closing = !tag.empty() && tag[0] == '/';
                // The name ends at the first '=' or space, so "size=20" gives "size". With
                // neither, the count passed to substr is still huge and takes the rest of the tag.
                std::string name = Lower(tag.substr(
                    closing ? 1 : 0, tag.find_first_of("= ", closing ? 1 : 0) - (closing ? 1 : 0)));
                bool known = std::any_of(std::begin(kStyles), std::end(kStyles),
                                         [&](const char* s) { return name == s; });
                if (known) {
                    if (name == "color") {
                        if (closing && stack.size() > 1) stack.pop_back();
                        if (!closing) {
                            // A tag without '=' yields an empty name, which matches no colour. The
                            // current colour is then pushed again, so the matching </color> still
                            // has an entry of its own to pop.
                            auto c = NamedColour(tag.substr(
                                tag.find('=') == std::string::npos ? tag.size() : tag.find('=') + 1));
                            // The tag's alpha is multiplied by the base alpha, so coloured words
                            // fade along with the rest: "#ff000080" over a base alpha of 0.5 gives
                            // about 0.25.
                            stack.push_back(c ? c->WithAlpha(c->a * base.a) : stack.back());
                        }
                        runs.push_back(Run{"", stack.back()});
                    }
                    i = end + 1;
                    continue;
                }
            }
        }
        runs.back().text += text[i++];
    }
    // Tags at the start, at the end or side by side leave empty runs, and an empty text leaves the
    // initial one; with them gone, callers may get no runs at all.
    runs.erase(std::remove_if(runs.begin(), runs.end(), [](const Run& r) { return r.text.empty(); }),
               runs.end());
    return runs;
}

// Rounds outwards so that partly covered pixels stay in: 10.2 to 20.1 becomes x 10, width 11. A
// box with swapped corners gets size 0 rather than a negative one.
SDL_Rect ToRect(const Box& b) {
    int x0 = static_cast<int>(std::floor(b.x0)), y0 = static_cast<int>(std::floor(b.y0));
    int x1 = static_cast<int>(std::ceil(b.x1)), y1 = static_cast<int>(std::ceil(b.y1));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(engine::Clamp01(v) * 255));
}

} // namespace

// Its x and all measuring in DrawText are in output pixels, not reference units.
struct Renderer::Piece {
    std::string text;
    engine::Color color;
    float x = 0, y = 0; // from the text block's top-left
};

// Does not throw: the first problem found is kept in _fontError for Ready to report. Drawing still
// works then, but without texts, because Font returns null.
Renderer::Renderer(SDL_Renderer* target, std::string fontPath, std::string spriteFolder)
    : _target(target), _fontPath(std::move(fontPath)), _spriteFolder(std::move(spriteFolder)) {
    if (!TTF_WasInit() && TTF_Init() != 0) _fontError = std::string("SDL_ttf: ") + TTF_GetError();
    if (_fontError.empty() && !std::filesystem::exists(_fontPath)) _fontError = "no font at " + _fontPath;
}

// SDL frees a renderer's textures along with it, so this object must be destroyed before the SDL
// renderer it draws on, and before SDL_ttf is shut down, as the fonts are closed here.
Renderer::~Renderer() {
    for (auto& [_, t] : _texts)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [_, s] : _sprites)
        if (s.texture) SDL_DestroyTexture(s.texture);
    for (auto& [_, t] : _pngs)
        if (t) SDL_DestroyTexture(t);
    for (auto& [_, f] : _fonts)
        if (f) TTF_CloseFont(f);
}

// Reports what the constructor found and opens nothing itself; `error` is left untouched on
// success.
bool Renderer::Ready(std::string* error) const {
    if (!_fontError.empty() && error) *error = _fontError;
    return _fontError.empty();
}

// Takes the smaller ratio so the whole page fits, then halves what is left over. A 1920x1080
// output gives scale 0.5625, a page 607.5 pixels wide, _offsetX 656.25 and _offsetY 0. Draw calls
// it each time, so a resized output is picked up on the next frame.
void Renderer::Fit() {
    SDL_GetRendererOutputSize(_target, &_outW, &_outH);
    _scale =
        std::min(static_cast<float>(_outW) / kReferenceWidth, static_cast<float>(_outH) / kReferenceHeight);
    _offsetX = (static_cast<float>(_outW) - kReferenceWidth * _scale) / 2;
    _offsetY = (static_cast<float>(_outH) - kReferenceHeight * _scale) / 2;
}

// Takes reference units; the outward rounding in ToRect keeps a fractional edge from being cut
// off.
void Renderer::SetClip(const Box& clip) {
    Box out{clip.x0 * _scale + _offsetX, clip.y0 * _scale + _offsetY, clip.x1 * _scale + _offsetX,
            clip.y1 * _scale + _offsetY};
    SDL_Rect r = ToRect(out);
    SDL_RenderSetClipRect(_target, &r);
}

void Renderer::FillBox(const Box& box, engine::Color c) {
    // Opaque fills skip blending, which the software renderer does pixel by pixel.
    SDL_SetRenderDrawBlendMode(_target, c.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_target, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_FRect r{box.x0 * _scale + _offsetX, box.y0 * _scale + _offsetY, box.width() * _scale,
                box.height() * _scale};
    SDL_RenderFillRectF(_target, &r);
}

// The line's thickness does not grow with _scale, unlike the box it surrounds.
void Renderer::Outline(const Box& box, engine::Color c) {
    SDL_SetRenderDrawBlendMode(_target, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_target, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_FRect r{box.x0 * _scale + _offsetX, box.y0 * _scale + _offsetY, box.width() * _scale,
                box.height() * _scale};
    SDL_RenderDrawRectF(_target, &r);
}

// Leaves the result on the target without presenting it, so the caller can still add to it or save
// it first.
void Renderer::Draw(const Frame& frame) {
    Fit();
    // A clip set earlier on the target would cut the bars, which lie outside the page.
    SDL_RenderSetClipRect(_target, nullptr);
    // The bars beside a screen of another shape; the page covers the rest.
    SDL_SetRenderDrawBlendMode(_target, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_target, 24, 24, 28, 255);
    // The offsets are cut to whole pixels and each bar made one pixel thicker, so it reaches under
    // the page's fractional edge and leaves no gap: at offset 656.25 the left bar is 657 wide. At
    // offset 0 the one-pixel bar is painted over by the page.
    int sx = static_cast<int>(_offsetX), sy = static_cast<int>(_offsetY);
    SDL_Rect bars[4] = {{0, 0, _outW, sy + 1},
                        {0, _outH - sy - 1, _outW, sy + 1},
                        {0, 0, sx + 1, _outH},
                        {_outW - sx - 1, 0, sx + 1, _outH}};
    SDL_RenderFillRects(_target, bars, 4);
    const Box screen{0, 0, kReferenceWidth, kReferenceHeight};
    // What an opaque full-screen fill hides is not drawn at all.
    auto covers = [&](const DrawItem& d) {
        // The clip is tested as well as the box, since a full-size fill with a smaller clip hides
        // just part of what lies under it.
        return d.kind == DrawItem::Kind::Fill && d.color.a >= 1 && d.box.x0 <= 0 && d.box.y0 <= 0 &&
               d.box.x1 >= screen.x1 && d.box.y1 >= screen.y1 && d.clip.x0 <= 0 && d.clip.y0 <= 0 &&
               d.clip.x1 >= screen.x1 && d.clip.y1 >= screen.y1;
    };
    // Searches from the top item down. If the last covering fill of five items is at index 2, the
    // loop stops with first at 3 and the decrement below brings it back to 2, so the fill itself
    // is drawn. 0 means that none covers.
    size_t first = frame.items.size();
    while (first > 0 && !covers(frame.items[first - 1]))
        --first;
    // Without a covering fill the page gets a light ground first, or the previous frame could show
    // between the items.
    if (first == 0) {
        SetClip(screen);
        FillBox(screen, {0.96f, 0.96f, 0.97f, 1});
    } else {
        --first;
    }
    for (size_t i = first; i < frame.items.size(); ++i) {
        const auto& item = frame.items[i];
        // Cutting each clip to the page keeps items that reach past its edge off the bars.
        SetClip(item.clip.Intersect({0, 0, kReferenceWidth, kReferenceHeight}));
        switch (item.kind) {
        case DrawItem::Kind::Fill:
            FillBox(item.box, item.color);
            break;
        case DrawItem::Kind::Outline:
            Outline(item.box, item.color);
            break;
        case DrawItem::Kind::Sprite:
            DrawSprite(item);
            break;
        case DrawItem::Kind::Text:
            DrawText(item);
            break;
        }
    }
    SDL_RenderSetClipRect(_target, nullptr);
}

// Entries are keyed by address, and a new sprite may land on the address of a dead one; the weak
// pointer tells the two apart. It also means the cache does not keep sprites alive.
SDL_Texture* Renderer::SpriteTexture(const std::shared_ptr<engine::Sprite>& sprite) {
    auto& entry = _sprites[sprite.get()];
    // An entry holds while it has a texture or the sprite still has no pixels, so pixels that
    // arrive after the first draw cause a new upload. Once uploaded, a texture is kept even if the
    // sprite's pixels change.
    if (entry.sprite.lock() == sprite && (entry.texture || sprite->pixels.empty())) {
        // A named sprite without a texture goes on to the PNG lookup below.
        if (entry.texture || sprite->name.empty()) return entry.texture;
    } else {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        entry = {sprite, nullptr};
        size_t need = static_cast<size_t>(sprite->width) * static_cast<size_t>(sprite->height) * 4;
        // A buffer shorter than width x height x 4 bytes is refused, because SDL_UpdateTexture
        // would read past its end.
        if (sprite->width > 0 && sprite->height > 0 && sprite->pixels.size() >= need) {
            entry.texture = SDL_CreateTexture(_target, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                              sprite->width, sprite->height);
            if (entry.texture) {
                SDL_UpdateTexture(entry.texture, nullptr, sprite->pixels.data(), sprite->width * 4);
                SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            }
            return entry.texture;
        }
    }
    // A named picture without pixels of its own: its PNG, when the content has one.
    if (sprite->name.empty() || _spriteFolder.empty()) return nullptr;
    // The null entry goes in before the file is tried, so a missing or undecodable picture costs
    // one attempt, not one per frame. A file added later is not noticed by this renderer.
    auto [it, fresh] = _pngs.try_emplace(sprite->name, nullptr);
    if (fresh) {
        auto path = std::filesystem::path(_spriteFolder) / (sprite->name + ".png");
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::stringstream bytes;
            bytes << in.rdbuf();
            std::string data = bytes.str();
            if (auto image = engine::ImageDecoder::Decode(data)) {
                it->second = SDL_CreateTexture(_target, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                               image->width, image->height);
                if (it->second) {
                    SDL_UpdateTexture(it->second, nullptr, image->rgba.data(), image->width * 4);
                    SDL_SetTextureBlendMode(it->second, SDL_BLENDMODE_BLEND);
                }
            }
        }
    }
    return it->second;
}

void Renderer::DrawSprite(const DrawItem& item) {
    SDL_Texture* texture = item.sprite ? SpriteTexture(item.sprite) : nullptr;
    if (!texture) {
        // A missing picture is a flat rectangle of its size and colour.
        FillBox(item.box, item.color);
        return;
    }
    // Colour and alpha modulation stay on the texture, which several items can share, so both are
    // set before each copy.
    SDL_SetTextureColorMod(texture, Byte(item.color.r), Byte(item.color.g), Byte(item.color.b));
    SDL_SetTextureAlphaMod(texture, Byte(item.color.a));
    SDL_FRect r{item.box.x0 * _scale + _offsetX, item.box.y0 * _scale + _offsetY, item.box.width() * _scale,
                item.box.height() * _scale};
    SDL_RenderCopyF(_target, texture, nullptr, &r);
}

// Keeps one open font per pixel size. A failed open is remembered as null and not tried again.
TTF_Font* Renderer::Font(int pixels) {
    auto [it, fresh] = _fonts.try_emplace(pixels, nullptr);
    if (fresh && _fontError.empty()) it->second = TTF_OpenFont(_fontPath.c_str(), pixels);
    return it->second;
}

// The pointer returned is into the cache and holds until that entry is evicted by later calls, so
// use it before asking for many more. Null means no font; a non-null result may still have a null
// texture.
const Renderer::TextTexture* Renderer::TextureOf(const std::string& text, int pixels, engine::Color c) {
    // Kept in their colour: tinting while copying takes the software renderer's slow path.
    SDL_Color colour{Byte(c.r), Byte(c.g), Byte(c.b), 255};
    // Alpha is left out of the key, so a fading text reuses one texture while DrawText sets its
    // alpha. The text comes last, so whatever it contains cannot be mistaken for the size or
    // colour.
    TextKey key = std::to_string(pixels) + '\x1f' + std::to_string(colour.r) + ',' +
                  std::to_string(colour.g) + ',' + std::to_string(colour.b) + '\x1f' + text;
    if (auto it = _textIndex.find(key); it != _textIndex.end()) {
        // Moves the entry to the front as most recently used; splice keeps list iterators valid,
        // so _textIndex needs no update.
        _texts.splice(_texts.begin(), _texts, it->second);
        return &it->second->second;
    }
    TTF_Font* font = Font(pixels);
    if (!font) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), colour);
    TextTexture t;
    if (s) {
        t.texture = SDL_CreateTextureFromSurface(_target, s);
        t.w = s->w;
        t.h = s->h;
        SDL_FreeSurface(s);
        if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    }
    // Stored even when rendering failed, so that the same text is not rendered again on each
    // frame.
    _texts.emplace_front(key, t);
    _textIndex[key] = _texts.begin();
    // The entry just added is at the front and cannot be the one dropped. `last` refers into the
    // list, so the texture and the index entry have to go before pop_back.
    if (_texts.size() > kTextCacheSize) {
        auto& last = _texts.back();
        if (last.second.texture) SDL_DestroyTexture(last.second.texture);
        _textIndex.erase(last.first);
        _texts.pop_back();
    }
    return &_texts.front().second;
}

// Works in two passes: the first breaks the runs into lines of pieces and sums their widths, the
// second places them, since centring needs the finished width of a line and the number of lines.
void Renderer::DrawText(const DrawItem& item) {
    // The font is opened at its final output size rather than scaled when copied: size 36 at scale
    // 0.5625 gives 20 pixels. Below 6 it stays at 6.
    int pixels = std::max(6, static_cast<int>(std::lround(item.fontSize * _scale)));
    TTF_Font* font = Font(pixels);
    if (!font) return;
    float width = item.box.width() * _scale;
    int lineHeight = TTF_FontLineSkip(font);
    // Words go on a line while they fit; the text's own breaks stay.
    std::vector<std::vector<Piece>> lines(1);
    std::vector<float> widths(1, 0);
    for (const Run& run : Runs(item.text, item.color)) {
        size_t i = 0;
        while (i < run.text.size()) {
            if (run.text[i] == '\n') {
                lines.emplace_back();
                widths.push_back(0);
                ++i;
                continue;
            }
            if (run.text[i] == '\r') {
                ++i;
                continue;
            }
            // A word takes its following space with it, so "Hello world" splits into "Hello " and
            // "world". A further space forms a word of its own, and a line break is left for the
            // next turn of the loop.
            size_t end = run.text.find_first_of(" \n", i);
            if (end != std::string::npos && run.text[end] == ' ') ++end;
            if (end == std::string::npos) end = run.text.size();
            std::string word = run.text.substr(i, end - i);
            int w = 0, h = 0;
            TTF_SizeUTF8(font, word.c_str(), &w, &h);
            // With 150 of 200 pixels used, a word of 60 starts a new line. The test for a width
            // above 0 keeps a word wider than the box from leaving an empty line before it; such a
            // word runs past the box.
            if (item.wrap && widths.back() > 0 && widths.back() + static_cast<float>(w) > width) {
                lines.emplace_back();
                widths.push_back(0);
            }
            auto& line = lines.back();
            // Neighbouring words of one colour are joined into one piece, which keeps its starting
            // x and needs a single texture.
            if (!line.empty() && line.back().color == run.color)
                line.back().text += word;
            else
                line.push_back(Piece{word, run.color, widths.back(), 0});
            widths.back() += static_cast<float>(w);
            i = end;
        }
    }
    float blockHeight = static_cast<float>(lineHeight) * static_cast<float>(lines.size());
    float top = item.box.y0 * _scale + _offsetY;
    float boxHeight = item.box.height() * _scale;
    // A block that fits is centred vertically: two lines of 24 in a box of 100 start 26 lower. A
    // taller one starts at the top and runs out below.
    if (blockHeight < boxHeight) top += (boxHeight - blockHeight) / 2;
    for (size_t l = 0; l < lines.size(); ++l) {
        float left = item.box.x0 * _scale + _offsetX;
        // A line of 200 in a box of 300 moves right by 50 when centred and by 100 when
        // right-aligned; otherwise it stays at the left edge.
        if (item.alignment == engine::TextAlignment::Center) left += (width - widths[l]) / 2;
        if (item.alignment == engine::TextAlignment::Right) left += width - widths[l];
        float y = top + static_cast<float>(lineHeight) * static_cast<float>(l);
        for (auto& piece : lines[l]) {
            const TextTexture* t = TextureOf(piece.text, pixels, piece.color);
            if (!t || !t->texture) continue;
            // Set before each copy, because pieces that differ just in alpha share the cached
            // texture.
            SDL_SetTextureAlphaMod(t->texture, Byte(piece.color.a));
            SDL_FRect r{left + piece.x, y, static_cast<float>(t->w), static_cast<float>(t->h)};
            SDL_RenderCopyF(_target, t->texture, nullptr, &r);
        }
    }
}

} // namespace mirel::render
