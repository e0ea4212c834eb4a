#pragma once
// Level reward scenarios on the embedded database: the app's database start-up, an anonymous
// player, and the real map scene in the build list ("game"), all in virtual time.
#include "content/scenes/MapScene.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "game/LevelManager.h"
#include "game/LevelsMap.h"
#include "game/MenuComplete.h"
#include "game/ModuleHooks.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/database/CloudDB.h"
#include "src/database/DB_Controller.h"
#include "src/database/Player.h"
#include "src/database/PublicAddress.h"
#include "src/database/ReportClock.h"
#include "src/database/User.h"
#include "tests/support/CloudTest.h"

#include <memory>
#include <optional>
#include <string>

namespace mirel::test {

class RewardsTest : public CloudTest {
protected:
    static constexpr int64_t kNow = 1767317400000; // 2026-01-02 01:30 UTC

    platform::EmbeddedOptions CloudOptions() const override {
        auto options = CloudTest::CloudOptions();
        options.serverClock = [] { return kNow; };
        return options;
    }

    void SetUp() override {
        CloudTest::SetUp();
        engine::Application::deviceUniqueIdentifier = "phone-A";
        Kovalto::DataBase::PublicAddress::SetLookup([] { return std::string("203.0.113.7"); });
        Kovalto::DataBase::ReportClock::SetNowUtc([] { return kNow; });
        engine::SceneManager::SetBuildList(
            {{"Start", [] {}}, {"main", [] {}}, {"game", Kovalto::Content::BuildMapScene}});
        auto handle = Kovalto::Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(
            Kovalto::DataBase::DB_Controller::Inicialize());
        ASSERT_TRUE(engine::Engine::RunUntil([&] { return handle.IsDone(); }, timeout));
        std::optional<bool> signedIn;
        Kovalto::DataBase::DB_Controller::dbSchema->LoginAnonymous(
            [&](const auto& r) { signedIn = r.isSuccess; });
        ASSERT_TRUE(engine::Engine::RunUntil([&] { return signedIn.has_value(); }, timeout));
        ASSERT_TRUE(*signedIn);
        ASSERT_TRUE(player());
    }

    static std::shared_ptr<Kovalto::DataBase::Player> player() { return Kovalto::DataBase::Player::current; }
    std::string Uid() const { return player()->id; }

    // Levels 1..level completed, as a record read would bring them.
    void Completed(int level, int stars = 3) {
        for (int n = 1; n <= level; ++n)
            player()->level_stars[Kovalto::DataBase::Player::LevelKey(n)] =
                Kovalto::DataBase::LevelStar(stars);
    }
    void MapLevels(int count) {
        Match3::ModuleHooks::Get().packLevelCount = [count] { return count; };
    }

    // Enters the map scene and lets it start.
    Match3::LevelsMap* EnterMap() {
        engine::SceneManager::LoadScene("game");
        Frames(2);
        return Match3::LevelsMap::Instance();
    }
    // Plays `level` from the map and wins it.
    Match3::MenuComplete* WinLevel(int level, int stars = 3) {
        Match3::LevelsMap::Instance()->OpenLevel(level);
        EXPECT_TRUE(Match3::LevelManager::Instance()->Win(stars));
        return engine::FindObjectOfType<Match3::MenuComplete>();
    }
    // Lets the server settle and reads a node there.
    nlohmann::json Server(const std::string& path) {
        RunFor(1);
        return services->ServerGet(path);
    }
    nlohmann::json Ledger() { return Server("extract_points/" + Uid() + "/data_extract"); }

    static std::string Won(Match3::MenuComplete* menu) { return menu->wonPointsText->text; }
    static std::string Total(Match3::MenuComplete* menu) { return menu->totalPointsText->text; }
};

// Characters, not bytes: the key alphabet holds two-byte letters.
inline size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace mirel::test
