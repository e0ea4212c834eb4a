// Counts the clearly green and clearly red pixels of a PNG file, for checks of screenshots taken
// in a real window: prints "WIDTHxHEIGHT green N red M", or an error and exit code 1.
#include "engine/net/ImageDecoder.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto image = engine::ImageDecoder::Decode(bytes, &error);
    if (!image) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    long green = 0, red = 0;
    for (size_t i = 0; i + 3 < image->rgba.size(); i += 4) {
        int r = image->rgba[i], g = image->rgba[i + 1], b = image->rgba[i + 2];
        if (g > 100 && g > r + 50 && g > b + 50) ++green;
        if (r > 100 && r > g + 50 && r > b + 50) ++red;
    }
    std::printf("%dx%d green %ld red %ld\n", image->width, image->height, green, red);
    return 0;
}
