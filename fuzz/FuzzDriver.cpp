// Runs a fuzz target on seeded pseudo-random inputs so CI exercises it without libFuzzer.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 1000;
    std::mt19937 rng(12345);
    std::vector<uint8_t> buf;
    for (int i = 0; i < runs; ++i) {
        size_t size = rng() % (i % 10 == 0 ? 4096 : 256);
        buf.resize(size);
        // Mix printable text with raw bytes: most parsers reject raw bytes at the first character.
        bool text = rng() % 2 == 0;
        for (auto& b : buf) b = text ? static_cast<uint8_t>(32 + rng() % 95) : static_cast<uint8_t>(rng());
        LLVMFuzzerTestOneInput(buf.data(), buf.size());
    }
    return 0;
}
