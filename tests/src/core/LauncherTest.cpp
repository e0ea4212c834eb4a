/*
 * Plays the launcher scene from its start to the change to "main". Handlers named in the settings
 * are initialised one after another, then the preload methods run, and then a fade covers the
 * scene change. A second test covers old platform levels, where an update check decides whether
 * "main" is reached. The fixture supplies its own preload entry, handler kind and scene list,
 * which report into one vector, so the order of the steps can be compared directly.
 */
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "src/core/GameSettings.h"
#include "src/core/Launcher.h"
#include "src/core/OnPreloadAttribute.h"
#include "src/ui/Fader.h"
#include "src/ui/FaderMode_1.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

// The handlers are made by a factory that has no access to the fixture, so they reach its vector
// through this pointer. It is set only between SetUp and TearDown.
std::vector<std::string>* gOut = nullptr;

Routine HandlerInit(std::string name) {
    gOut->push_back(name + " start");
    co_await WaitForSeconds(0.2);
    gOut->push_back(name + " end");
}

struct TestHandler : Kovalto::EventHandlerObject {
    Routine Initialize() override { return HandlerInit(name); }
    void SetEventHandler(const std::string&) override {}
    void SetEventHandler(const std::string&, const Kovalto::CustomerParameters&) override {}
};

class LauncherTest : public mirel::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        gOut = &out;
        saved = std::move(Kovalto::OnPreloadAttribute::Registry());
        Kovalto::OnPreloadAttribute::Registry().clear();
        Kovalto::OnPreloadAttribute::RegisterVoid(0, "T.Preload", "Run", [this] { out.push_back("preload"); });
        // The factory ignores its JSON, yet the handlers later report as h1 and h2, so their names
        // are filled in after creation.
        Kovalto::EventHandlerObject::RegisterKind("TestHandler", [](const nlohmann::json&) {
            return std::make_shared<TestHandler>();
        });
        // The builder of "main" only records that it ran. An exact comparison of the vector
        // therefore also shows whether "main" has been built yet.
        SceneManager::SetBuildList({{"Start", [] { GameObject::Create("Launcher")->AddComponent<Kovalto::Launcher>(); }},
                                    {"main", [this] { out.push_back("main built"); }}});
    }
    void TearDown() override {
        Kovalto::OnPreloadAttribute::Registry() = std::move(saved);
        gOut = nullptr;
        EngineTest::TearDown();
    }
    void Settings(const nlohmann::json& handlers) {
        Resources::Add("GameSettings", {{"$type", "GameSettings"}, {"eventsHandler", handlers}});
    }
    // The cast is unchecked, so the current fader must be a FaderMode_1. Alpha 0 is a clear view
    // and 1 an opaque cover.
    float Cover() { return static_cast<Kovalto::Fade::FaderMode_1&>(Kovalto::Fade::Fader::fader()).image()->color.a; }

    std::vector<std::string> out;
    std::vector<Kovalto::OnPreloadAttribute::Entry> saved;
};

} // namespace

TEST_F(LauncherTest, HandlersInOrderThenPreloadThenFadedSceneChange) {
    Settings({{{"kind", "TestHandler"}, {"name", "h1"}}, {{"kind", "TestHandler"}, {"name", "h2"}}});
    SceneManager::LoadScene(0);
    RunFor(0.05);
    EXPECT_TRUE(out.empty()); // waits 0.1 s first
    // By 0.65 s the 0.1 s wait and two handlers of 0.2 s each have passed, 0.5 s in sum, and the
    // preload has followed. "h1 end" before "h2 start" shows that the handlers do not overlap.
    RunFor(0.6);
    EXPECT_EQ(out, (std::vector<std::string>{"h1 start", "h1 end", "h2 start", "h2 end", "preload"}));
    EXPECT_TRUE(log.Contains("Versão do android = 33"));
    // The next scene loads in the background but shows only once the cover is opaque.
    RunFor(1.7); // the load started about 0.5 s in; the fade waits for the 2 s delay
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Start");
    EXPECT_FLOAT_EQ(Cover(), 0.0f);
    // About 2.55 s in, the fade has just begun: the cover is partly opaque and the old scene is
    // still the active one.
    RunFor(0.2);
    EXPECT_GT(Cover(), 0.0f);
    EXPECT_LT(Cover(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Start");
    // Near 2.95 s the scene has switched under the cover, and half a second later the cover is
    // clear again.
    RunFor(0.4);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "main");
    RunFor(0.5);
    EXPECT_FLOAT_EQ(Cover(), 0.0f);
}

TEST_F(LauncherTest, OldPlatformRunsTheUpdateCheckAndStopsWithoutIt) {
    Settings(nlohmann::json::array());
    struct Case {
        int level;
        bool updated;
        bool checkRuns;
        bool reachesMain;
    } cases[] = {{14, false, false, true}, {13, false, true, false}, {13, true, true, true}};
    // Level 14 skips the check and goes on. Level 13 runs it, and then only an isUpdate that
    // returns true lets the launcher reach "main".
    for (auto& c : cases) {
        Engine::Reset();
        SetUp();
        // The reset drops added resources, so the settings have to be added again for each case.
        Settings(nlohmann::json::array());
        Application::platformApiLevel = c.level;
        bool checked = false;
        Kovalto::Launcher::updateModule().checkForUpdate = [&]() -> Routine {
            checked = true;
            return {};
        };
        Kovalto::Launcher::updateModule().isUpdate = [&] { return c.updated; };
        SceneManager::LoadScene(0);
        // Five seconds are well beyond the roughly 3.5 s that the whole start takes in the test
        // above, so a scene other than "main" means that the launcher stopped.
        RunFor(5);
        EXPECT_EQ(checked, c.checkRuns) << c.level;
        EXPECT_EQ(SceneManager::GetActiveScene()->name() == "main", c.reachesMain) << c.level;
    }
}
