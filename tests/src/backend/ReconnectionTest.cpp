/*
 * Tests two things: loading a picture by address into a sprite or an image, and the modal that
 * counts down while the network is away. The picture tests start routines on the static host and
 * pump frames until the test server's answer arrives. The reconnection tests turn the engine's
 * reachability value on and off; a watcher notices at its next check, about every three seconds,
 * and the manager then opens or closes the modal, stops or restores the time scale and reloads a
 * scene. Expected texts therefore depend on the sum of the simulated seconds run so far.
 */
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/backend/ChargeImage.h"
#include "src/backend/CheckConnectionInternet.h"
#include "src/backend/ConnectionModal.h"
#include "src/backend/ConnectionModalManager.h"
#include "src/backend/ServerRequests.h"
#include "src/ui/Window.h"
#include "src/ui/WindowManager.h"
#include "src/ui/WindowTemplates.h"
#include "tests/support/NetTest.h"

using namespace Kovalto::Networking;

namespace {

class PicturesTest : public mirel::test::NetTest {};

TEST_F(PicturesTest, SpriteRequestCoversTheWholePictureOrGivesNull) {
    server->SetReply("/broken.png", {200, "not a picture", "image/png"});
    // `broken` starts as a real sprite, so finding it null at the end proves that the callback
    // delivered null.
    std::shared_ptr<engine::Sprite> good, broken = std::make_shared<engine::Sprite>();
    bool goodDone = false, brokenDone = false;
    auto& host = engine::Routines::StaticHost();
    // Both requests are started before any frame runs, so the failing one also has to leave the
    // good one alone.
    host.StartRoutine(ServerRequests::SpriteRequestURL(Url("/test/picture.png"), [&](auto s) {
        good = s;
        goodDone = true;
    }));
    host.StartRoutine(ServerRequests::SpriteRequestURL(Url("/broken.png"), [&](auto s) {
        broken = s;
        brokenDone = true;
    }));
    ASSERT_TRUE(RunUntil([&] { return goodDone && brokenDone; }));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->rect, (engine::Rect{0, 0, 4, 2}));
    EXPECT_EQ(good->pivot.x, 0.5f);
    EXPECT_EQ(good->pivot.y, 0.5f);
    // The picture is 4 wide and 2 high with four values per pixel, so 32 entries in all.
    EXPECT_EQ(good->pixels.size(), 4u * 2 * 4);
    EXPECT_FALSE(broken);
    // The undecodable body came with status 200, yet it has to leave exactly one error in the log;
    // the good picture adds none.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(PicturesTest, ChargeImageSpinsWhileLoadingThenShowsThePicture) {
    auto* go = engine::GameObject::Create("Campaign");
    auto* rect = go->AddComponent<engine::RectTransform>();
    auto* image = go->AddComponent<engine::Image>();
    auto* spinner = go->AddComponent<engine::Animator>();
    auto* loader = go->AddComponent<ChargeImage>();
    loader->loadAnimation = spinner;
    // A sprite of its own lets the test tell by pointer whether the image shows the placeholder or
    // the loaded picture.
    loader->spinImage = std::make_shared<engine::Sprite>();
    // A tilt other than zero, so that putting back the starting rotation can be told from merely
    // resetting it.
    rect->localRotation = engine::Quaternion::AroundZ(15);

    loader->LoadImage(Url("/test/picture.png"));
    // No frame has run since LoadImage, so the placeholder and the spinner have to be switched on
    // inside the call itself.
    EXPECT_EQ(image->sprite, loader->spinImage);
    EXPECT_TRUE(spinner->enabled);
    rect->localRotation = engine::Quaternion::AroundZ(200); // the spinner turns it
    ASSERT_TRUE(RunUntil([&] { return image->sprite != loader->spinImage; }));
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->width, 4);
    EXPECT_EQ(rect->localRotation, engine::Quaternion::AroundZ(15));
    EXPECT_FALSE(spinner->enabled);
}

TEST(ConnectionModalTest, CountdownTextUsesMinutePattern) {
    auto* go = engine::GameObject::Create("Modal");
    // Nothing links the label to the modal by hand: the modal finds a text on its own object here
    // and on a child object in the fixture below.
    auto* text = go->AddComponent<engine::Text>();
    auto* modal = go->AddComponent<ConnectionModal>();
    // 9.4 shows as 9, so a fraction is not rounded up to the next second, and a time below zero is
    // held at 0:00.
    struct Case {
        float seconds;
        const char* shown;
    } cases[] = {{10, "0:10"}, {9.4f, "0:09"}, {0.2f, "0:00"}, {-3, "0:00"}};
    for (auto& c : cases) {
        modal->SetTime(c.seconds);
        EXPECT_EQ(text->text, std::string("Tentando reconexão em:\n") + c.shown) << c.seconds;
    }
    // A plain TEST has no fixture to clean up after it, so the engine state it created is reset by
    // hand.
    engine::Engine::Reset();
}

class ReconnectionTest : public mirel::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The same name constant is used for the template, the root object and the entry in the
        // window list, so the three stay in step.
        Kovalto::UI::WindowTemplates::Register(ConnectionModalManager::kModalName, [](engine::GameObject* parent) {
            auto* root = engine::GameObject::Create(ConnectionModalManager::kModalName, parent);
            root->AddComponent<Kovalto::Manager::Window>();
            auto* label = engine::GameObject::Create("Text", root);
            label->AddComponent<engine::Text>();
            root->AddComponent<ConnectionModal>();
            return root;
        });
        engine::Resources::Add("WindowsSettings/API_WindowManagerSettings",
                               {{"$type", "WindowManagerSettings"}, {"_windowList", {ConnectionModalManager::kModalName}}});
        engine::SceneManager::SetBuildList({{"Start", [] {}}, {"Main", [] {}}});
        // Scene 0 is active while the manager is told to reload scene 1, so a loaded index of 1
        // can only come from the manager's own setting.
        engine::SceneManager::LoadScene(0);
        Frames(1);
        engine::Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        engine::GameObject::Create("Connection")->AddComponent<CheckConnectionInternet>();
        manager = engine::GameObject::Create("Manager")->AddComponent<ConnectionModalManager>();
        manager->realodSceneIndex = 1;
        RunFor(3.1); // first check: connected, nothing to show
    }
    // The modal pointer is empty while no modal is open, so each link is tested and a marker text
    // is returned that no expected countdown matches.
    std::string ModalText() {
        auto* modal = manager->connectionModal.get();
        auto* text = modal ? modal->text.get() : nullptr;
        return text ? text->text : "<no modal>";
    }
    // Belongs to the "Manager" object; once that object is destroyed, as in the last test, it must
    // not be read.
    ConnectionModalManager* manager = nullptr;
};

TEST_F(ReconnectionTest, CountsDownWhileOfflineAndReloadsWhenTheNetworkReturns) {
    EXPECT_EQ(Kovalto::Manager::WindowManager::currentWindow(), nullptr);
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    // 3.1 seconds is just over one check interval. Stopping on the frame the modal appears gives
    // the later waits a known start.
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return manager->connectionModal.get() != nullptr; }, 3.1));
    EXPECT_EQ(ModalText(), "Tentando reconexão em:\n0:10");
    // The time scale is zero from here on, so the countdown below can only advance on unscaled
    // time.
    EXPECT_EQ(engine::Time::timeScale, 0.f);

    RunFor(5);
    EXPECT_EQ(ModalText(), "Tentando reconexão em:\n0:05");
    // 5 + 5.1 = 10.1 seconds since the modal opened, just past the ten of the countdown.
    RunFor(5.1);
    EXPECT_EQ(ModalText(), "Tentando reconexão...");

    // Still offline after the 3-second wait: a new countdown from the start.
    RunFor(3.1);
    // The length is in bytes: "ã" takes two in UTF-8, so 27 bytes end after the tens digit. Only a
    // count still at ten or more passes; 0:09 would not.
    EXPECT_EQ(ModalText().substr(0, 27), "Tentando reconexão em:\n0:1");

    // Back online: at the watcher's next check the wait ends, the modal closes and the scene reloads.
    RunFor(9.9);
    // The waits add up to 5 + 5.1 + 3.1 + 9.9 = 23.1 seconds, just past 10 + 3 + 10, so the second
    // countdown has ended and the second wait has begun.
    ASSERT_EQ(ModalText(), "Tentando reconexão...");
    engine::Application::internetReachability = engine::NetworkReachability::ReachableViaCarrierDataNetwork;
    int loaded = -1;
    engine::SceneManager::AddSceneLoaded([&](engine::Scene* s) { loaded = s->buildIndex(); });
    // Long enough to hold one check of the watcher, with some slack for closing the modal and
    // loading the scene.
    RunFor(3.5);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->buildIndex(), 1);
    EXPECT_EQ(engine::Time::timeScale, 1.f);
    EXPECT_TRUE(Kovalto::Manager::WindowManager::activeWindows().empty());
}

TEST_F(ReconnectionTest, ANetworkThatFlapsDuringTheCountdownKeepsOneModalAndOneCountdown) {
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return manager->connectionModal.get() != nullptr; }, 3.1));
    engine::Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    // One check sees the network back while the countdown is still running; the modal stays up, as
    // the assertions below show.
    RunFor(3.1);
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    RunFor(3.1); // a second "disconnected" event while the first countdown runs
    EXPECT_EQ(Kovalto::Manager::WindowManager::activeWindows().size(), 1u);
    EXPECT_EQ(ModalText().substr(0, 27), "Tentando reconexão em:\n0:0");
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    // 3.1 + 3.1 + 4 = 10.2 seconds since the modal opened, so the first countdown is over. Had the
    // second event restarted it, some seconds would still be showing.
    RunFor(4);
    EXPECT_EQ(ModalText(), "Tentando reconexão...");
}

TEST_F(ReconnectionTest, LeavingTheSceneWithTheModalUpUnpausesTheGame) {
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    RunFor(3.1);
    ASSERT_EQ(engine::Time::timeScale, 0.f);
    engine::Destroy(manager->gameObject());
    // The destroyed object is gone after a frame, and its teardown has to restore the time scale,
    // since no reconnection will come to do it.
    Frames(1);
    EXPECT_EQ(engine::Time::timeScale, 1.f);
}

} // namespace
