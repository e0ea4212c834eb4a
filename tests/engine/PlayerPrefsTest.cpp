/*
 * Checks that stored preferences survive a trip to disk, a damaged file, a burst of saves and a
 * failed write. PlayerPrefs is driven through static calls, so a test opens a file below TempDir()
 * and reads the outcome back through the store or from the JSON itself. A true result from Save
 * does not mean the bytes are on disk: Flush or Reset has to come before the file is examined.
 */
#include "engine/PlayerPrefs.h"
#include "tests/support/EngineTest.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

using namespace engine;

class PlayerPrefsTest : public mirel::test::EngineTest {};

TEST_F(PlayerPrefsTest, SavesAtomicallyAndReadsBack) {
    auto file = TempDir() + "/prefs.json";
    PlayerPrefs::Open(file);
    PlayerPrefs::SetString("name", "Ana");
    PlayerPrefs::SetInt("lives", 5);
    PlayerPrefs::SetFloat("volume", 0.5f);
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_TRUE(PlayerPrefs::Flush());
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    // Reset and a second Open make the reads below come from the file, not from values still held
    // in memory.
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
    // Three kinds of damage: text that does not parse, valid JSON that is not an object, and an
    // entry whose value does not match its declared type.
    for (const char* content : {"{not json", "[1,2]", R"({"a": {"type": "int", "value": "x"}})"}) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        auto file = dir + "/prefs.json";
        std::ofstream(file) << content;
        // Clearing the log makes the expected single error belong to this content alone.
        log.Clear();
        PlayerPrefs::Open(file);
        EXPECT_EQ(PlayerPrefs::Count(), 0u) << content;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << content;
        int aside = 0;
        // The end of the new name is left open, so the folder is searched; rfind from position 0
        // is a starts-with test.
        for (auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) {
                ++aside;
                EXPECT_EQ(mirel::test::ReadAll(e.path().string()), content);
            }
        EXPECT_EQ(aside, 1) << content;
    }
}

TEST_F(PlayerPrefsTest, SavesInARowReachTheDiskAsTheNewestAndAResetWritesWhatIsOnItsWay) {
    auto file = TempDir() + "/prefs.json";
    PlayerPrefs::Open(file);
    for (int i = 1; i <= 200; ++i) {
        PlayerPrefs::SetInt("count", i);
        // i % 7 cycles through key0 to key6, which together with "count" gives the 8 entries
        // expected below.
        PlayerPrefs::SetString("key" + std::to_string(i % 7), std::string(i, 'x'));
        ASSERT_TRUE(PlayerPrefs::Save());
    }
    ASSERT_TRUE(PlayerPrefs::Flush());
    auto stored = nlohmann::json::parse(mirel::test::ReadAll(file));
    EXPECT_EQ(stored["count"]["value"], 200);
    EXPECT_EQ(stored.size(), 8u);

    PlayerPrefs::SetInt("count", 201);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reset(); // as when the app quits right after a save
    EXPECT_EQ(nlohmann::json::parse(mirel::test::ReadAll(file))["count"]["value"], 201);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

TEST_F(PlayerPrefsTest, AFailedWriteIsLoggedOnTheFrameThreadAndTheNextSaveTriesAgain) {
    auto dir = TempDir();
    std::filesystem::create_directories(dir);
    // A plain file holds the name the parent folder needs, so prefs.json cannot be created beneath
    // it.
    std::ofstream(dir + "/blocked") << "a file where the folder should be";
    auto file = dir + "/blocked/prefs.json";
    PlayerPrefs::Open(file);
    PlayerPrefs::SetInt("lives", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::Flush());
    EXPECT_EQ(log.Count(LogLevel::Error, "Preferences could not be saved"), 0); // not from the writer
    Frames(1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Preferences could not be saved"), 1);

    std::filesystem::remove(dir + "/blocked");
    ASSERT_TRUE(PlayerPrefs::Save()); // nothing changed since, but the failed write is owed
    ASSERT_TRUE(PlayerPrefs::Flush());
    PlayerPrefs::Reset();
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::GetInt("lives"), 5);
}
