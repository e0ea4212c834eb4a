/*
 * Hands out emptied folders under one temporary folder, which is made at the first request and
 * removed by a static object's destructor at normal exit.
 */
#include "bench/BenchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace mirel::bench {
namespace {

struct RunFolder {
    std::filesystem::path path;
    RunFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mirel-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so `pattern` then holds the real path.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder for the benchmarks");
        path = pattern;
    }
    ~RunFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

std::string BenchFolder(const std::string& name) {
    static RunFolder run;
    auto dir = run.path / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

} // namespace mirel::bench
