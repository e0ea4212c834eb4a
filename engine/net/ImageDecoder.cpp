/*
 * Turns the bytes of a PNG or JPEG into RGBA pixels through a private copy of stb_image. The
 * header is checked first and the pixels are decoded only if the dimensions are acceptable. Each
 * failure returns nullopt and passes its reason to the caller if asked.
 */
#include "engine/net/ImageDecoder.h"

#include <climits>

// Static functions keep the decoder private to this file, so another user of stb cannot clash.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

std::optional<ImageData> ImageDecoder::Decode(std::string_view bytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ImageData> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("empty picture");
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return fail("picture too large");
    auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // Reads only the header, so an oversized picture is refused before memory for its pixels is
    // allocated.
    if (!stbi_info_from_memory(data, len, &w, &h, &channels))
        return fail(std::string("unsupported picture: ") + stbi_failure_reason());
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return fail("picture dimensions out of range");
    // The final 4 forces RGBA output whatever the file holds; `channels` still reports the file's
    // own count.
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
    if (!pixels) return fail(std::string("broken picture: ") + stbi_failure_reason());
    ImageData out;
    out.width = w;
    out.height = h;
    // At the largest size, 8192 x 8192, this copies 268,435,456 bytes.
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return out;
}

} // namespace engine
