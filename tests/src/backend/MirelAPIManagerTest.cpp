/*
 * Checks that signing in or out triggers the action mapped to the scene active at that moment.
 * Scene builders count their runs, so each expected number is the total of loads since the set-up.
 */
#include "engine/Scene.h"
#include "src/backend/MirelAPIManager.h"
#include "src/backend/NetworkSettings.h"
#include "src/core/GameSettings.h"
#include "tests/src/database/CloudFixture.h"

using Kovalto::Networking::MirelAPIManager;

namespace {

class MirelAPIManagerTest : public mirel::test::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        // The preload registry asks for the network clock; no time server here.
        auto network = Kovalto::Networking::NetworkSettings::Instance();
        network.timeServerHost.clear();
        Kovalto::Networking::NetworkSettings::SetInstance(network);
        // The order matters: "main" sits at index 1, the scene a game reload ends in.
        engine::SceneManager::SetBuildList({
            {"Start", [] {}},
            {"main", [this] { ++builds["main"]; }},
            {"other", [this] { ++builds["other"]; }},
        });
        engine::SceneManager::LoadScene("main");
        Frames(1);
        Connect();
    }
    // Lets the reaction to a sign-in or sign-out, and any scene load it causes, finish before the
    // counts are read.
    void Settle() { RunFor(1); }
    std::map<std::string, int> builds;
};

TEST_F(MirelAPIManagerTest, TheSceneMapDecidesWhatASignInOrOutReloads) {
    auto& map = Kovalto::GameSettings::Instance().dicrionaryOnUserChangeScene;
    EXPECT_TRUE(map.empty()) << "the map ships empty";
    map = {{"main", "ReloadScene"}, {"other", "ReloadGame"}};

    MirelAPIManager::Initialize();
    MirelAPIManager::Initialize(); // a second start-up in the same process adds no observer
    EXPECT_EQ(schema()->OnLogin().Count(), 1u);
    EXPECT_EQ(schema()->OnLogout().Count(), 1u);

    ASSERT_TRUE(LoginAnonymous().isSuccess);
    Settle();
    // One build comes from the set-up and one from the reload.
    EXPECT_EQ(builds["main"], 2) << "ReloadScene loads the active scene again";

    engine::SceneManager::LoadScene("other");
    Frames(2);
    // Clears earlier start-up messages, so the one found below must come from this sign-out.
    log.Clear();
    schema()->Logout();
    Settle();
    EXPECT_TRUE(log.Contains("Kovalto.DataBase.DB_Controller:Inicialize")) << "ReloadGame runs the start-up again";
    EXPECT_EQ(builds["main"], 3) << "then loads scene 1";

    map = {{"other", "None"}};
    engine::SceneManager::LoadScene("other");
    Frames(2);
    ASSERT_TRUE(LoginAnonymous().isSuccess);
    Settle();
    // Two explicit loads make two builds; the "None" action added no third.
    EXPECT_EQ(builds["other"], 2);
    EXPECT_EQ(builds["main"], 3);
}

} // namespace
