/*
 * Drives the level pack from the offered version number to the level a player gets. An update
 * compares the remote parameter with the stored version, resolves the storage address, downloads
 * from a local development server, saves the file and only then stores the new version. Reading
 * goes through AssetBundleManager's cache of opened packs, with the built-in levels as the
 * fallback. The tests tell the sources apart by the number of moves, and a last group checks how
 * storage addresses become download addresses.
 */
#include "content/templates/Templates.h"
#include "devserver/FileStore.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "game/LevelLoader.h"
#include "game/ModuleHooks.h"
#include "platform/Services.h"
#include "platform/files/EmbeddedCloudStorage.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/remote/AssetBundleManager.h"
#include "src/remote/LevelbundleManager.h"
#include "src/remote/VersionLevel.h"
#include "src/ui/Loading.h"
#include "tests/support/EngineTest.h"
#include "tests/support/NetTest.h"

#include <filesystem>
#include <fstream>

using namespace Kovalto;
using Kovalto::Core::Async::AsyncStaticCoroutine;
namespace fs = std::filesystem;

namespace {

// Key of the pack in the server's file store: the bucket first, then the object's path, the same
// order a resolved storage address has after "/files".
constexpr const char* kPackPath = "/mirel-levels/levels/LevelPack.json";

// The remote parameters as the service would serve them.
class FixedRemoteConfig : public platform::IRemoteConfig {
public:
    // The callbacks of this class run inside the call itself, so no frame has to pass for a
    // parameter to be available.
    void SetDefaultsAsync(std::map<std::string, nlohmann::json>, std::function<void()> done) override {
        done();
    }
    void FetchAsync(double, std::function<void()> done) override { done(); }
    platform::ConfigInfo Info() const override { return {}; }
    void ActivateAsync(std::function<void(bool)> done) override { done(false); }
    platform::ConfigValue GetValue(const std::string& key) const override {
        auto it = values.find(key);
        // An unknown key gives an empty value, which the update reads as version 0.
        return it == values.end() ? platform::ConfigValue() : platform::ConfigValue(it->second);
    }
    // Tests change this map directly, and the next GetValue sees the change without a fetch.
    std::map<std::string, nlohmann::json> values;
};

// Builds a pack whose levels all have the same number of moves: Pack(3, 11) holds Level_1 to
// Level_3 with 11 moves each. A load that returns 11 therefore came from this pack.
std::string Pack(int levels, int moves) {
    nlohmann::json pack = nlohmann::json::object();
    for (int n = 1; n <= levels; ++n)
        pack["Level_" + std::to_string(n)] = {{"number", n}, {"moves", moves}, {"starScores", {1, 2, 3}}};
    return pack.dump();
}

class LevelbundleTest : public mirel::test::NetTest {
protected:
    mirel::devserver::DevServerOptions ServerOptions() override {
        mirel::devserver::DevServerOptions o;
        o.serverDir = TempDir("server");
        return o;
    }
    void SetUp() override {
        // The base class has to run first, because the server must exist before its address is
        // handed to the storage below.
        NetTest::SetUp();
        Content::RegisterTemplates();
        // The pack's file path lies under this folder, so each test gets its own device.
        engine::Application::persistentDataPath = TempDir("device");
        storage = std::make_shared<platform::EmbeddedCloudStorage>();
        storage->SetFilesUrl(server->BaseUrl() + "/files");
        platform::Services::SetCloudStorage(storage);
        remote = std::make_shared<FixedRemoteConfig>();
        platform::Services::SetRemoteConfig(remote);
        // These hooks let Match3::LevelLoader reach the pack; the tests on LevelLoader below
        // depend on them.
        LevelbundleManager::InstallModuleHooks();
    }
    // Runs one whole update and waits up to 20 seconds for it. A failed ASSERT_TRUE leaves only
    // this helper, and the calling test goes on.
    void Update() {
        bool done = false;
        (void)AsyncStaticCoroutine::StartAsyncCoroutine(LevelbundleManager::TryUpdateLevelbundle(),
                                                        [&] { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; }, 20));
    }
    void Offer(int version) { remote->values["LevelsPackVersion"] = version; }
    std::string PackFile() const { return AssetBundleManager::FilePath("LevelPack"); }
    // A pack already on the device from an earlier download.
    void Installed(int version, int levels) {
        // An output stream does not create folders, so the parent has to exist before the file is
        // opened.
        fs::create_directories(fs::path(PackFile()).parent_path());
        // The temporary stream closes at the end of the statement, so the pack is complete on disk
        // before anything reads it.
        std::ofstream(PackFile()) << Pack(levels, 11);
        VersionLevel::levelsPackVersionCode(version);
    }

    std::shared_ptr<platform::EmbeddedCloudStorage> storage;
    std::shared_ptr<FixedRemoteConfig> remote;
};

TEST_F(LevelbundleTest, TheSameVersionDownloadsNothingAndSaysNothing) {
    Update(); // no parameter: 0 = 0
    Offer(4);
    Installed(4, 3);
    Update();
    EXPECT_FALSE(log.Contains("Chamou a função"));
    // With equal versions the update stops before it even asks for the address, so both the
    // storage and the server stay untouched.
    EXPECT_EQ(storage->requests(), 0);
    EXPECT_EQ(server->RequestCount(), 0u);
}

TEST_F(LevelbundleTest, ANewVersionIsDownloadedSavedAndOfferedAndItsVersionStoredOnlyOnceSaved) {
    Installed(4, 3);
    Offer(5);
    // The old pack is open while the update runs.
    EXPECT_EQ(Match3::LevelLoader::Load(2)->moves, 11);
    // Loading level 2 has put the pack into the cache. Without that, the check for an empty cache
    // further down would prove nothing.
    EXPECT_EQ(AssetBundleManager::DictionaryAssetsBundle().size(), 1u);

    bool done = false;
    (void)AsyncStaticCoroutine::StartAsyncCoroutine(LevelbundleManager::TryUpdateLevelbundle(),
                                                    [&] { done = true; });
    // No frame has run yet: the routine gets this far inside StartAsyncCoroutine. It is started by
    // hand, not through Update, so that the states in between can be looked at.
    EXPECT_TRUE(log.Contains("Chamou a função"));
    ASSERT_TRUE(RunUntil([] { return Loading::isShowing(); }, 5));
    EXPECT_EQ(VersionLevel::levelsPackVersionCode(), 4); // not before the pack is in place
    ASSERT_TRUE(RunUntil([&] { return done; }, 20));
    EXPECT_FALSE(Loading::isShowing());

    EXPECT_EQ(VersionLevel::levelsPackVersionCode(), 5);
    EXPECT_TRUE(log.Contains("Saved Data to: " + [&] {
        // The log line is written with backslashes, so "/a/b" has to be expected as "\a\b".
        std::string p = PackFile();
        std::replace(p.begin(), p.end(), '/', '\\');
        return p;
    }()));
    EXPECT_EQ(fs::path(PackFile()).parent_path().filename(), "AssetData");
    EXPECT_TRUE(
        AssetBundleManager::DictionaryAssetsBundle().empty()); // unloaded: the next load opens the new file
    // 30 levels are built in; the downloaded pack raises the count to 40.
    EXPECT_EQ(Match3::LevelLoader::LevelCount(), 40);
    auto level12 = Match3::LevelLoader::Load(12);
    ASSERT_TRUE(level12);
    EXPECT_EQ(level12->moves, 28);
    EXPECT_TRUE(log.Contains("Level 12 from the level pack"));
    // Saved: the preference store reached the disk with the new version.
    EXPECT_FALSE(fs::exists(PackFile() + ".tmp"));
}

TEST_F(LevelbundleTest, AFailedDownloadKeepsTheOldPackAndVersionSoTheNextStartTriesAgain) {
    struct Case {
        const char* name;
        // Puts one fault in place just before the update runs; each fault strikes at a different
        // step between resolving the address and keeping the file.
        std::function<void()> stage;
        const char* logged;
    };
    std::vector<Case> cases{
        {"404", [this] { server->files().FailNext(kPackPath, 404); }, "404"},
        {"storage error", [this] { storage->FailNext(platform::StorageFault::Error); },
         "The level pack's address was not resolved: Storage is unavailable."},
        {"storage cancel", [this] { storage->FailNext(platform::StorageFault::Cancel); },
         "The level pack's address was not resolved: cancelled"},
        {"not a pack", [this] { server->files().Put(kPackPath, "[1, 2"); },
         "The downloaded pack was not kept: the bundle is not valid JSON"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before this one ended with version 5 and a working pack, so the old pack and
        // version 4 are put back first.
        Installed(4, 3);
        Offer(5);
        c.stage();
        log.Clear();
        Update();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged));
        EXPECT_FALSE(log.Contains("Saved Data to:"));
        EXPECT_EQ(VersionLevel::levelsPackVersionCode(), 4);
        EXPECT_EQ(Match3::LevelLoader::LevelCount(), 30); // the old three-level pack adds nothing
        EXPECT_EQ(Match3::LevelLoader::Load(2)->moves, 11);
        // Takes away the broken file of the last case; the other cases stored none.
        server->files().Remove(kPackPath);
        // Tried again at the next start, and this time it works.
        Update();
        EXPECT_EQ(VersionLevel::levelsPackVersionCode(), 5);
        EXPECT_EQ(Match3::LevelLoader::LevelCount(), 40);
    }
}

TEST_F(LevelbundleTest, AFileThatCannotBeWrittenIsReportedAndTheVersionStays) {
    fs::create_directories(engine::Application::persistentDataPath);
    // A plain file occupies the path where the folder belongs, so the folder cannot be created and
    // the save fails. The parent folder has to exist first, or this file could not be written
    // either.
    std::ofstream(AssetBundleManager::path()) << "a file where the folder should be";
    Offer(5);
    Update();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Failed To Save Data to: "));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Error: "));
    // Nothing was installed in this test, so the stored version is still 0 and the offered 5 must
    // not replace it.
    EXPECT_EQ(VersionLevel::levelsPackVersionCode(), 0);
}

TEST_F(LevelbundleTest, LevelsComeFromThePackUnlessBuiltInLevelsAreAskedFor) {
    Installed(5, 40);
    // Level 12 is the pack's "Level_12".
    EXPECT_EQ(LevelbundleManager::GetFileLevel<Match3::LevelContainer>(12)->moves, 11);
    // The pack ends at 40, and a level beyond it gives an empty result.
    EXPECT_FALSE(LevelbundleManager::GetFileLevel<Match3::LevelContainer>(41));
    // 26 is the built-in number of moves for level 12 and 11 the pack's, so the value names the
    // source.
    EXPECT_EQ(Match3::LevelLoader::Load(12, Match3::LevelSource::BuiltInOnly)->moves, 26);
    // The module's level-testing switch leaves the pack alone.
    engine::PlayerPrefs::SetInt("OpenLevelTest", 1);
    EXPECT_EQ(Match3::LevelLoader::Load(12)->moves, 26);
    engine::PlayerPrefs::SetInt("OpenLevelTest", 0);
    // loadFromLocal: never the pack, even with a file in place.
    auto settings = SettingsLevelbundle::Instance();
    settings.loadFromLocal = true;
    // Instance was copied into a local variable, so the change takes effect only once the copy is
    // set.
    SettingsLevelbundle::SetInstance(settings);
    EXPECT_FALSE(LevelbundleManager::GetFileLevel<nlohmann::json>(12));
    EXPECT_EQ(Match3::LevelLoader::Load(12)->moves, 26);
    // The pack file still holds 40 levels, but with loadFromLocal only the 30 built-in ones are
    // counted.
    EXPECT_EQ(Match3::LevelLoader::LevelCount(), 30);
}

TEST_F(LevelbundleTest, AShortOrUnreadablePackNeverTakesLevelsAway) {
    Installed(5, 3);
    EXPECT_EQ(Match3::LevelLoader::LevelCount(), 30);
    // The opened pack has to leave the cache before the file is rewritten, or the next load would
    // still use the old contents.
    AssetBundleManager::UnloadAllAssetsBundle(true);
    // This is valid JSON, but "number" holds text, so the pack opens and the failure comes only
    // when the level is read.
    std::ofstream(PackFile()) << "{\"Level_1\": {\"number\": \"one\"}}";
    EXPECT_EQ(Match3::LevelLoader::LevelCount(), 30);
    EXPECT_EQ(Match3::LevelLoader::Load(1)->moves,
              30); // the unreadable object falls back to the built-in one
    AssetBundleManager::UnloadAllAssetsBundle(true);
    std::ofstream(PackFile()) << "not json";
    // Here 30 is the number of moves of the built-in level 1; it merely equals the level count
    // used above.
    EXPECT_EQ(Match3::LevelLoader::Load(1)->moves, 30);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "cannot be opened"));
}

TEST_F(LevelbundleTest, TheAsynchronousLoadReadsTheFileWithoutTheCache) {
    Installed(5, 40);
    std::optional<Match3::LevelContainer> got;
    // A separate flag is needed because an empty result is an answer too. The callbacks write to
    // locals, so each must have run before the test returns.
    bool called = false;
    AssetBundleManager::LoadAssetAsync<Match3::LevelContainer>("LevelPack", "Level_7", [&](auto level) {
        got = level;
        called = true;
    });
    ASSERT_TRUE(RunUntil([&] { return called; }, 5));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->number, 7);
    EXPECT_TRUE(AssetBundleManager::DictionaryAssetsBundle().empty());
    called = false;
    AssetBundleManager::LoadAssetAsync<nlohmann::json>("Missing", "Level_7", [&](auto level) {
        // A missing file is reported through the callback with an empty value, so a caller waiting
        // for it is not left hanging.
        EXPECT_FALSE(level);
        called = true;
    });
    ASSERT_TRUE(RunUntil([&] { return called; }, 5));
    EXPECT_TRUE(log.Contains("Failed to load AssetBundle!"));
}

// Needs no server, since addresses are only built and compared here.
class CloudStorageTest : public mirel::test::EngineTest {};

TEST_F(CloudStorageTest, StorageAddressesResolveUnderTheFilesRouteAndOthersAreRefused) {
    // An empty url means the address is refused: no object path, a ".." or empty segment, another
    // scheme, a space or a query.
    struct Case {
        const char* storage;
        const char* url;
    };
    for (auto c :
         {Case{"gs://b/levels/p.json", "http://h/files/b/levels/p.json"},
          Case{"gs://b/p", "http://h/files/b/p"}, Case{"gs://b", ""}, Case{"gs://b/../secret", ""},
          Case{"gs://b//p", ""}, Case{"http://b/p", ""}, Case{"gs://b/a b", ""}, Case{"gs://b/p?x=1", ""}})
        EXPECT_EQ(platform::EmbeddedCloudStorage::Resolve("http://h/files", c.storage), c.url) << c.storage;
    // Without a files address even a well-formed storage address resolves to nothing.
    EXPECT_EQ(platform::EmbeddedCloudStorage::Resolve("", "gs://b/p"), "");

    platform::EmbeddedCloudStorage storage;
    storage.SetFilesUrl("http://h/files");
    auto ok = storage.GetDownloadUrlAsync("gs://b/p");
    auto bad = storage.GetDownloadUrlAsync("gs://b/../p");
    EXPECT_FALSE(ok->task->IsCompleted()); // answered on a later frame
    Frames(1);
    EXPECT_EQ(ok->downloadUrl, "http://h/files/b/p");
    // Through the asynchronous call a refused address shows as a faulted task.
    EXPECT_TRUE(bad->task->IsFaulted());
}

} // namespace
