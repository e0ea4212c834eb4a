#pragma once
// Decodes downloaded pictures (PNG and JPEG) into RGBA pixels; the one adapter over stb_image.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4 bytes, top row first
};

class ImageDecoder {
public:
    static constexpr int kMaxSide = 8192;
    // The picture, or nullopt with the reason in `error`.
    static std::optional<ImageData> Decode(std::string_view bytes, std::string* error = nullptr);
};

} // namespace engine
