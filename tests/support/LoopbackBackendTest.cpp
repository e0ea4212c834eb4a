/*
 * Starts the application's content, database layer and anonymous player on top of the cloud
 * fixture, with the backend addresses pointed at a local development server. SetUp needs the cloud
 * open and the server started before StartApp, which uses both. RestartApp tears down and rebuilds
 * everything except that server, so staged replies survive it. The remaining methods query the
 * server's log or act on the screen through ScreenDump.
 */
#include "tests/support/LoopbackBackendTest.h"

#include "content/Content.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/WallClock.h"
#include "engine/net/WebRequest.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScreenDump.h"
#include "src/backend/NetworkSettings.h"
#include "src/backend/URLSettings.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/database/DB_Controller.h"
#include "src/database/Player.h"
#include "src/database/PublicAddress.h"

namespace mirel::test {

void LoopbackBackendTest::SetUp() {
    CloudTest::SetUp();
    server = std::make_unique<devserver::DevServer>();
    server->Start();
    StartApp();
}

void LoopbackBackendTest::RestartApp() {
    // Saved before anything closes, since StartApp opens the preferences again from the device
    // folder.
    engine::PlayerPrefs::Save();
    CloseCloud();
    // Read before the engine reset and set again after it, so that time does not jump back.
    auto now = engine::WallClock::NowUtc(); // the clock goes on, as for a player reopening the app
    engine::Engine::Reset();
    engine::WallClock::SetNow(now);
    OpenCloud();
    StartApp();
}

void LoopbackBackendTest::StartApp() {
    engine::PlayerPrefs::Open(deviceDir + "/prefs.json");
    engine::WebRequest::SetPollWaitMs(5);
    engine::Application::deviceUniqueIdentifier = "forms-device";
    Kovalto::Content::Install();

    Kovalto::Networking::URLSettings::Instance().UseStandIn(server->BaseUrl());
    // `auto` makes a local copy, so the edits below take effect only through SetInstance.
    auto net = Kovalto::Networking::NetworkSettings::Instance();
    net.timeServerHost.clear(); // the device clock
    net.postalCodeUrl = server->BaseUrl();
    Kovalto::Networking::NetworkSettings::SetInstance(net);

    // A fixed answer keeps the public address lookup off the network.
    Kovalto::DataBase::PublicAddress::SetLookup([] { return std::string("203.0.113.9"); });
    auto handle = Kovalto::Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(
        Kovalto::DataBase::DB_Controller::Inicialize());
    // The steps below use dbSchema, so initialisation must have finished first.
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return handle.IsDone(); }, timeout));
    if (!Kovalto::DataBase::Player::current) { // a restart finds the player still signed in
        // Captured by reference, so this must outlive the wait; it also separates "no answer yet"
        // from a refused sign-in.
        std::optional<bool> signedIn;
        Kovalto::DataBase::DB_Controller::dbSchema->LoginAnonymous(
            [&](const auto& r) { signedIn = r.isSuccess; });
        ASSERT_TRUE(engine::Engine::RunUntil([&] { return signedIn.has_value(); }, timeout));
        ASSERT_TRUE(*signedIn);
    }
    ASSERT_TRUE(Kovalto::DataBase::Player::current);
}

void LoopbackBackendTest::TearDown() {
    // Services and engine go down first, while the server they may still be calling exists.
    CloudTest::TearDown();
    server.reset();
}

void LoopbackBackendTest::Reply(const std::string& path, const std::string& body, int status) {
    server->SetReply(path, devserver::CannedReply{status, body});
}

std::map<std::string, std::string> LoopbackBackendTest::LastQuery(const std::string& path) const {
    // The count comes first because back() needs a non-empty log. The server keeps the query of
    // its last request, so the result is empty if a later request went to another path.
    return Requests(path) && server->RequestLog().back().rfind("GET " + path, 0) == 0
               ? server->LastQuery()
               : std::map<std::string, std::string>{};
}

size_t LoopbackBackendTest::Requests(const std::string& path) const {
    size_t n = 0;
    for (auto& line : server->RequestLog())
        if (line.rfind("GET " + path + "?", 0) == 0 || line == "GET " + path) ++n;
    return n;
}

bool LoopbackBackendTest::RunUntil(const std::function<bool()>& done, double seconds) {
    return engine::Engine::RunUntil(done, seconds);
}

std::string LoopbackBackendTest::Screen() {
    return engine::ScreenDump::Render();
}

bool LoopbackBackendTest::Press(const std::string& label) {
    std::vector<engine::Button*> live;
    for (auto* b : engine::ScreenDump::FindButtons(label))
        if (b->IsInteractable()) live.push_back(b);
    // Two live buttons with the same label also give false, so a press is never a guess between
    // them.
    return live.size() == 1 && live.front()->Press();
}

bool LoopbackBackendTest::Type(const std::string& name, const std::string& text) {
    auto* field = engine::ScreenDump::FindInputField(name);
    // False when no such field is found, or when the field does not take the text.
    return field && field->SetTextAndEndEdit(text);
}

} // namespace mirel::test
