#include "engine/PlayerPrefs.h"
#include "tests/support/EngineTest.h"

#include <filesystem>
#include <fstream>

using namespace engine;

class PlayerPrefsTest : public mirel::test::EngineTest {};

TEST_F(PlayerPrefsTest, SavesAtomicallyAndReadsBack) {
    auto file = TempDir() + "/prefs.json";
    PlayerPrefs::Open(file);
    PlayerPrefs::SetString("name", "Ana");
    PlayerPrefs::SetInt("lives", 5);
    PlayerPrefs::SetFloat("volume", 0.5f);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    PlayerPrefs::Reset();
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Ana");
    EXPECT_EQ(PlayerPrefs::GetInt("lives"), 5);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("name", -1), -1); // wrong type reads the default
    EXPECT_EQ(PlayerPrefs::GetString("missing", "x"), "x");
}

TEST_F(PlayerPrefsTest, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    auto dir = TempDir();
    for (const char* content : {"{not json", "[1,2]", R"({"a": {"type": "int", "value": "x"}})"}) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        auto file = dir + "/prefs.json";
        std::ofstream(file) << content;
        log.Clear();
        PlayerPrefs::Open(file);
        EXPECT_EQ(PlayerPrefs::Count(), 0u) << content;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << content;
        int aside = 0;
        for (auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) {
                ++aside;
                EXPECT_EQ(mirel::test::ReadAll(e.path().string()), content);
            }
        EXPECT_EQ(aside, 1) << content;
    }
}
