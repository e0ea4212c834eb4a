/*
 * Checks the stored player data: defaults, entry names and formats, and which setters save to disk
 * or announce a change. Each test works on its own preference file and collects the announced
 * balances and levels in two lists. Removing the file between writes shows whether a later setter
 * saves again. Getters and setters share a name, so a call with an argument writes and one without
 * reads.
 */
#include "src/storage/MirelData.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "src/storage/Crypt.h"
#include "src/storage/MirelSettings.h"
#include "src/storage/PlayerSettingsExtensions.h"
#include "src/storage/SyncronizedData.h"
#include "tests/src/storage/StorageTestRecords.h"
#include "tests/support/EngineTest.h"

#include <filesystem>

using engine::PlayerPrefs;
using Kovalto::Data::MirelData;
using Countries = CountrySystem::CountryManager::Countries;

class MirelDataTest : public mirel::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        file = TempDir() + "/prefs.json";
        PlayerPrefs::Open(file);
        MirelData::MirelPointsChangeEvent().AddListener([this](int v) { points.push_back(v); });
        MirelData::MirelLevelChangeEvent().AddListener([this](int v) { levels.push_back(v); });
    }
    // The flush does not itself save entries that were merely set: the test of the other setters
    // expects false here after many writes. The file therefore exists only if a setter asked for a
    // save.
    bool OnDisk() const { return PlayerPrefs::Flush() && std::filesystem::exists(file); }
    std::string file;
    std::vector<int> points, levels;
};

TEST_F(MirelDataTest, AFreshDeviceReadsTheDefaults) {
    EXPECT_EQ(MirelData::MirelPoints(), 0);
    EXPECT_EQ(MirelData::InviteCodeUser(), "");
    EXPECT_EQ(MirelData::LatestDayReward(), 0);
    EXPECT_EQ(MirelData::LastLevelPlayed(), 0);
    EXPECT_EQ(MirelData::CurrentLevel(), 0);
    EXPECT_FALSE(MirelData::IsRegister());
    EXPECT_FALSE(MirelData::IsConfimedEmail());
    EXPECT_EQ(MirelData::currentCountryCode(), Countries::BR);
    EXPECT_FALSE(MirelData::User<storage_test::FormRecord>().has_value());
    EXPECT_FALSE(Kovalto::SyncronizedData::IsFailedLastSyncronized());
    EXPECT_TRUE(Kovalto::MirelSettings::IsMusic());
    EXPECT_TRUE(Kovalto::MirelSettings::IsSound());
    EXPECT_EQ(Kovalto::MirelSettings::tagAPI.tag, "API");
    // Reading a default must not create an entry, so the store is still empty after all these
    // reads.
    EXPECT_EQ(PlayerPrefs::Count(), 0u);
}

TEST_F(MirelDataTest, BalanceIsSavedAtOnceAndAnnouncedOnlyWhenItChanges) {
    MirelData::MirelPoints(10);
    EXPECT_TRUE(OnDisk());
    EXPECT_EQ(points, std::vector<int>{10});
    // With the file gone, its return can come only from the next write.
    std::filesystem::remove(file);
    MirelData::MirelPoints(10); // same value: saved, not announced
    EXPECT_TRUE(OnDisk());
    EXPECT_EQ(points, std::vector<int>{10});
    // Negative balances are accepted, stored and announced like others.
    MirelData::MirelPoints(-3);
    EXPECT_EQ(points, (std::vector<int>{10, -3}));
    EXPECT_EQ(MirelData::MirelPoints(), -3);
}

TEST_F(MirelDataTest, ADamagedStoredBalanceIsReplacedByTheNextWrite) {
    // The entry's name is itself encrypted, so the test has to encrypt it the same way to reach
    // the entry that the getter reads.
    PlayerPrefs::SetString(Kovalto::Core::Encrypt::Crypt::Encrypt("MirelPoints_IntEncrypty"), "damaged");
    EXPECT_THROW(MirelData::MirelPoints(), std::exception);
    // The setter compares with the old value, which cannot be read here. It must carry on, log one
    // warning and announce 8 as a change, or the balance could never be repaired.
    MirelData::MirelPoints(8);
    EXPECT_EQ(MirelData::MirelPoints(), 8);
    EXPECT_EQ(points, std::vector<int>{8});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST_F(MirelDataTest, LastLevelIsSavedAndAnnouncedOnlyWhenItChanges) {
    // 0 is already the default, so this counts as no change: nothing is saved or announced.
    MirelData::LastLevelPlayed(0);
    EXPECT_FALSE(OnDisk());
    EXPECT_TRUE(levels.empty());
    MirelData::LastLevelPlayed(4);
    EXPECT_TRUE(OnDisk());
    EXPECT_EQ(levels, std::vector<int>{4});
    std::filesystem::remove(file);
    // Unlike the balance, an unchanged level is not even saved again.
    MirelData::LastLevelPlayed(4);
    EXPECT_FALSE(OnDisk());
    EXPECT_EQ(levels, std::vector<int>{4});
}

TEST_F(MirelDataTest, OtherSettersWriteTheirEntriesWithoutSaving) {
    MirelData::InviteCodeUser("1234567890");
    MirelData::LatestDayReward(3);
    MirelData::CurrentLevel(9);
    MirelData::IsRegister(true);
    MirelData::IsConfimedEmail(true);
    MirelData::currentCountryCode(Countries::US);
    Kovalto::SyncronizedData::IsFailedLastSyncronized(true);
    Kovalto::MirelSettings::IsMusic(false);
    Kovalto::MirelSettings::IsSound(false);
    storage_test::FormRecord form{"Ana", "ana@x.com", storage_test::Gender::Female, 1};
    MirelData::User(form);
    MirelData::PixUser(form);
    MirelData::PayPalUser(form);
    // None of the setters above saves, so their values reach the disk only with a later save.
    EXPECT_FALSE(OnDisk());

    EXPECT_EQ(PlayerPrefs::GetString("InviteCodeUser"), "1234567890");
    EXPECT_EQ(PlayerPrefs::GetInt("LatestDay"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 9);
    // Flags are stored as the words True and False under a name ending in _Bool, and the country
    // by its code under one ending in _Enum. Changing a name or format would lose the values
    // already on devices.
    EXPECT_EQ(PlayerPrefs::GetString("IsRegister_Bool"), "True");
    EXPECT_EQ(PlayerPrefs::GetString("IsConfimedEmail_Bool"), "True");
    EXPECT_EQ(PlayerPrefs::GetString("CountryCode_Enum"), "US");
    EXPECT_EQ(PlayerPrefs::GetString("IsFailedLastSyncronized_Bool"), "True");
    EXPECT_EQ(PlayerPrefs::GetString("IsMusic_Bool"), "False");
    EXPECT_EQ(PlayerPrefs::GetString("IsSound_Bool"), "False");
    // The names join a prefix and the record's type name. All three records have the same type, so
    // only the prefix keeps them apart.
    EXPECT_TRUE(PlayerPrefs::HasKey("User_Kovalto.PixUser"));
    EXPECT_TRUE(PlayerPrefs::HasKey("UserPix_Kovalto.PixUser"));
    EXPECT_TRUE(PlayerPrefs::HasKey("PayPalUser_Kovalto.PixUser"));
    EXPECT_EQ(MirelData::PayPalUser<storage_test::FormRecord>(), form);
    EXPECT_EQ(MirelData::currentCountryCode(), Countries::US);
    EXPECT_TRUE(points.empty());
}

TEST_F(MirelDataTest, DeviceIdAndVersionComeFromTheApplication) {
    engine::Application::deviceUniqueIdentifier = "device-1";
    EXPECT_EQ(MirelData::ProvisionalDeviceID(), "device-1");
    // The text is v, the name, a dot and the code. The code is neither padded nor shortened, as
    // 1234 shows, and an empty name leaves v.0.
    struct Case {
        const char* name;
        int code;
        const char* text;
    } cases[] = {{"2.0", 31, "v2.0.31"}, {"1.2", 15, "v1.2.15"}, {"1.2", 1234, "v1.2.1234"}, {"", 0, "v.0"}};
    for (const auto& c : cases) {
        engine::Application::version = c.name;
        engine::Application::versionCode = c.code;
        EXPECT_EQ(Kovalto::PlayerSettingsExtensions::GetVersionName(), c.name);
        EXPECT_EQ(Kovalto::PlayerSettingsExtensions::GetVersionCode(), c.code);
        EXPECT_EQ(Kovalto::Version::gameVersion(), c.text);
    }
}
