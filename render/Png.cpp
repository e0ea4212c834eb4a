// Screenshots: what a renderer shows, written as PNG through stb_image_write.
#include "render/Renderer.h"

#include <SDL.h>

#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace mirel::render {
namespace {

// Expects tightly packed rows of four bytes per pixel in the order R, G, B, A, which is why the
// stride passed on is w * 4. `error` may be null, in which case the reason is dropped and just the
// result tells of a failure.
bool Write(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, std::string* error) {
    if (stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) return true;
    if (error) *error = "cannot write " + path;
    return false;
}

} // namespace

// Reads back what has been drawn on the current target, so call it after drawing and before
// presenting, since SDL does not keep the back buffer's content past a present.
bool SavePng(SDL_Renderer* renderer, const std::string& path, std::string* error) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        if (error) *error = std::string("no picture to save: ") + SDL_GetError();
        return false;
    }
    // The factors are widened to size_t before multiplying, so a large output does not overflow
    // int.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // ABGR8888 names a packed 32-bit value; on a little-endian machine its bytes lie in memory as
    // R, G, B, A, the order the PNG writer takes.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), w * 4) != 0) {
        if (error) *error = std::string("cannot read the picture: ") + SDL_GetError();
        return false;
    }
    // Nothing behind the window shows through.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return Write(path, w, h, rgba, error);
}

bool SavePng(SDL_Surface* surface, const std::string& path, std::string* error) {
    // The conversion makes a new surface, so the caller's stays as it is and the copy has to be
    // freed here.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba) {
        if (error) *error = std::string("cannot convert the picture: ") + SDL_GetError();
        return false;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one by one because the pitch may include padding: a row 3 pixels wide
        // holds 12 bytes of picture, whatever the pitch is.
        auto* row = static_cast<const uint8_t*>(rgba->pixels) +
                    static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
        std::copy(row, row + rgba->w * 4, pixels.begin() + static_cast<long>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    // The size is taken before the surface is freed, as Write still needs it.
    int w = rgba->w, h = rgba->h;
    SDL_FreeSurface(rgba);
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return Write(path, w, h, pixels, error);
}

} // namespace mirel::render
