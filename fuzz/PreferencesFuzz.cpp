// The preference file is read from the device at start: any content must load or be set aside.
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mirel-prefs-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto file = (dir / "prefs.json").string();
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::PlayerPrefs::Open(file);
    // Whatever loaded must save and load back with the same entries.
    size_t loaded = engine::PlayerPrefs::Count();
    bool had = engine::PlayerPrefs::HasKey("fuzz-probe");
    engine::PlayerPrefs::SetInt("fuzz-probe", 1);
    if (!engine::PlayerPrefs::Save()) __builtin_trap();
    engine::PlayerPrefs::Open(file);
    if (engine::PlayerPrefs::Count() != loaded + (had ? 0 : 1)) __builtin_trap();
    if (engine::PlayerPrefs::GetInt("fuzz-probe") != 1) __builtin_trap();
    engine::PlayerPrefs::Reset();
    return 0;
}
