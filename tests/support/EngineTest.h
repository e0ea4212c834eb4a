#pragma once
// Base fixture: every test starts on a clean engine (objects, routines, scenes, statics) in
// virtual time, with the log captured.
#include "engine/Engine.h"
#include "engine/Log.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace mirel::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh folder under the build tree for this test (removed at the start of the test).
    std::string TempDir(const std::string& name = "data");
    void Frames(int n) { engine::Engine::RunFrames(n); }
    void RunFor(double seconds) { engine::Engine::RunFor(seconds); }

    engine::LogCapture log;
};

std::string ReadAll(const std::string& path);

} // namespace mirel::test
