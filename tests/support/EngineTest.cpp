/*
 * Gives each test a reset engine, an empty log and folders of its own, and offers a helper that
 * reads a whole file. The engine is reset both before and after a test, so state left by either
 * neighbour does not leak in.
 */
#include "mirel/BuildPaths.h"
#include "tests/support/EngineTest.h"

#include <fstream>
#include <sstream>

namespace mirel::test {

void EngineTest::SetUp() {
    engine::Engine::Reset();
    log.Clear();
}

void EngineTest::TearDown() { engine::Engine::Reset(); }

std::string EngineTest::TempDir(const std::string& name) {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // For suite NetTest, test Gets and name "data" this ends in test-work/NetTest.Gets/data, so
    // tests with different names do not share files.
    std::filesystem::path dir = std::filesystem::path(MIREL_BINARY_DIR) / "test-work" /
                                (std::string(info->test_suite_name()) + "." + info->name()) / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

// Reads in binary mode, so bytes come back unchanged; a file that cannot be opened gives an empty
// string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace mirel::test
