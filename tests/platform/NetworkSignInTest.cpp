// The sign-in over the token protocol, and the database following the signed-in session.
#include "platform/EmbeddedServices.h"
#include "platform/NetworkServices.h"
#include "tests/support/CloudTest.h"
#include "tests/support/NetworkDb.h"

#include "engine/Time.h"
#include <algorithm>
#include <atomic>
#include <filesystem>

using nlohmann::json;
using platform::AuthError;
using platform::AuthResult;

namespace {

// Runs the account service and database on a local server and connects one or two phones to it,
// each with its own device folder. Tests act through a phone and check the result on the phone, on
// the server, or on both.
class NetworkSignIn : public mirel::test::CloudTest {
protected:
    // The server must exist before the phone, which connects to its URL. The frame hook moves the
    // service's clock: after 50 seconds of unscaled time `serverMs` is 1767268850000, so token
    // lifetimes can pass without real waiting.
    void SetUp() override {
        CloudTest::SetUp();
        // The service's clock follows the test's virtual time.
        engine::Engine::AddFrameHook(
            [this] { serverMs = 1767268800000 + int64_t(engine::Time::unscaledTime * 1000); });
        netDir = TempDir("netserver");
        net = std::make_unique<mirel::test::NetworkDb>(netDir, CloudOptions());
        phoneDir = TempDir("phoneA");
        phone = Connect(phoneDir);
    }
    // The phones go before the server they talk to. The frame wait is a static setting, so it is
    // put back to 0 here or the value set by one test would carry over into the next.
    void TearDown() override {
        phone.reset();
        other.reset();
        CloudTest::TearDown();
        net.reset();
        platform::HttpDbTransport::SetFrameWaitMs(0);
    }
    // A failed connection is recorded with its error and returns null; the test is not stopped
    // here, because a fatal assertion cannot be used in a function that returns a value.
    std::shared_ptr<platform::NetworkServices> Connect(const std::string& device) {
        std::string error;
        auto s = platform::NetworkServices::Connect(net->server().BaseUrl(), device, &error);
        EXPECT_TRUE(s) << error;
        return s;
    }
    // Adapts an operation that takes a service and a callback to AuthNow, so a test can treat an
    // asynchronous sign-in step as a call that returns its result.
    AuthResult Do(platform::NetworkServices& on,
                  const std::function<void(platform::IAuthService&, platform::AuthCallback)>& op) {
        return AuthNow([&](platform::AuthCallback cb) { op(*on.auth(), cb); });
    }
    // Returns the link in the newest mail, or an empty string when there is none. Directory
    // iteration has no fixed order, so the paths are sorted; this relies on file names that sort
    // in the order the mails were sent.
    std::string LastMailLink() {
        std::vector<std::string> mails;
        for (auto& e : std::filesystem::directory_iterator(netDir + "/outbox"))
            mails.push_back(e.path().string());
        std::sort(mails.begin(), mails.end());
        return mails.empty() ? "" : platform::EmbeddedServices::LinkInMail(mails.back());
    }

    // Adds the test's clock to the base options. The lambda reads `serverMs` on every call, so the
    // service sees each later change and not the value at startup.
    platform::EmbeddedOptions CloudOptions() const override {
        auto o = CloudTest::CloudOptions();
        o.serverClock = [this] { return serverMs.load(); };
        return o;
    }
    // Atomic, so the clock can be read on a different thread from the one running the frame hook.
    // The starting value gives the service a valid time before the first frame.
    std::atomic<int64_t> serverMs{1767268800000};
    std::string netDir, phoneDir;
    std::unique_ptr<mirel::test::NetworkDb> net;
    std::shared_ptr<platform::NetworkServices> phone, other;
};

TEST_F(NetworkSignIn, AccountsFollowTheServiceRulesOverTheProtocol) {
    auto anon = Do(*phone, [](auto& a, auto cb) { a.SignInAnonymously(cb); });
    ASSERT_TRUE(anon.isSuccess) << anon.error;
    std::string uid = phone->auth()->CurrentUser()->userId;
    EXPECT_TRUE(phone->auth()->CurrentUser()->isAnonymous);

    struct Case {
        std::string email, password;
        AuthError code;
    } refused[] = {
        {"", "segredo1", AuthError::MissingEmail},
        {"x@", "segredo1", AuthError::InvalidEmail},
        {"ana@example.com", "", AuthError::MissingPassword},
        {"ana@example.com", "123", AuthError::WeakPassword},
    };
    // Each refusal must leave the anonymous account as it was, because the successful link below
    // starts from it.
    for (auto& c : refused)
        EXPECT_EQ(
            Do(*phone, [&](auto& a, auto cb) { a.LinkWithEmailCredential(c.email, c.password, cb); }).code(),
            c.code)
            << c.email << " " << c.password;
    // Linking keeps the user id; the new e-mail account starts unverified.
    ASSERT_TRUE(Do(*phone, [](auto& a, auto cb) {
                    a.LinkWithEmailCredential("ana@example.com", "segredo1", cb);
                }).isSuccess);
    EXPECT_EQ(phone->auth()->CurrentUser()->userId, uid);
    EXPECT_FALSE(phone->auth()->CurrentUser()->isAnonymous);
    EXPECT_FALSE(phone->auth()->CurrentUser()->isEmailVerified);

    ASSERT_TRUE(Do(*phone, [](auto& a, auto cb) { a.SendEmailVerification(cb); }).isSuccess);
    std::string link = LastMailLink();
    ASSERT_FALSE(link.empty());
    ASSERT_TRUE(Do(*phone, [&](auto& a, auto cb) { a.OpenMailLink(link, cb); }).isSuccess);
    // The link is opened first, and the flag is read only after a reload, the step that asks the
    // service for the account's current state.
    ASSERT_TRUE(Do(*phone, [](auto& a, auto cb) { a.ReloadCurrentUser(cb); }).isSuccess);
    EXPECT_TRUE(phone->auth()->CurrentUser()->isEmailVerified);

    ASSERT_TRUE(Do(*phone, [](auto& a, auto cb) {
                    a.UpdateProfile("Ana", "https://example.com/a.png", cb);
                }).isSuccess);
    EXPECT_EQ(phone->auth()->CurrentUser()->displayName, "Ana");
    // From here "segredo1" is the old password, which is why the other phone is refused with it
    // below.
    ASSERT_TRUE(Do(*phone, [](auto& a, auto cb) { a.UpdatePassword("outrasenha", cb); }).isSuccess);

    // Another phone: wrong password, then the right one; the account's id is the same.
    other = Connect(TempDir("phoneB"));
    EXPECT_EQ(
        Do(*other, [](auto& a, auto cb) { a.SignInWithEmailAndPassword("ana@example.com", "segredo1", cb); })
            .code(),
        AuthError::WrongPassword);
    // The address alone decides this: it already belongs to an account, whatever password is
    // offered.
    EXPECT_EQ(Do(*other, [](auto& a,
                            auto cb) { a.CreateUserWithEmailAndPassword("ana@example.com", "segredo1", cb); })
                  .code(),
              AuthError::EmailAlreadyInUse);
    ASSERT_TRUE(Do(*other, [](auto& a, auto cb) {
                    a.SignInWithEmailAndPassword("ana@example.com", "outrasenha", cb);
                }).isSuccess);
    EXPECT_EQ(other->auth()->CurrentUser()->userId, uid);

    // A password reset ends the other sessions: that phone is signed out at its next reload.
    ASSERT_TRUE(
        Do(*phone, [](auto& a, auto cb) { a.SendPasswordResetEmail("ana@example.com", cb); }).isSuccess);
    // LastMailLink runs after the reset mail was sent, so it returns that mail's link and not the
    // earlier verification link. This form of OpenMailLink also carries the new password.
    ASSERT_TRUE(
        Do(*phone, [&](auto& a, auto cb) { a.OpenMailLink(LastMailLink(), "novasenha", cb); }).isSuccess);
    // The other phone learns that its session has ended only by asking; the failed reload then
    // also clears its current user.
    EXPECT_EQ(Do(*other, [](auto& a, auto cb) { a.ReloadCurrentUser(cb); }).code(),
              AuthError::UserTokenExpired);
    EXPECT_FALSE(other->auth()->CurrentUser());
}

TEST_F(NetworkSignIn, TheSessionSurvivesARestartAndTheDatabaseWritesAsTheSignedInUser) {
    // Written in the frame the sign-in answered: the credential goes with it.
    bool wrote = false;
    std::string uid;
    phone->auth()->AuthStateChanged.AddListener([&] {
        // The event may also fire with nobody signed in, and more than once. The filled `uid`
        // makes sure the write is made a single time.
        if (!phone->auth()->CurrentUser() || !uid.empty()) return;
        uid = phone->auth()->CurrentUser()->userId;
        phone->database()->SetValue("players/" + uid + "/mirel_points", 7,
                                    [&](const platform::WriteResult& r) {
                                        EXPECT_TRUE(r.isSuccess) << r.error;
                                        wrote = true;
                                    });
    });
    ASSERT_TRUE(Do(*phone, [](auto& a, auto cb) { a.SignInAnonymously(cb); }).isSuccess);
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return wrote; }, 30));
    EXPECT_EQ(net->service().ServerGet("players/" + uid + "/mirel_points"), 7);

    phone.reset();
    // The same device folder is used again, so the session is restored from it and the user is
    // there straight after connecting, with no sign-in call.
    phone = Connect(phoneDir);
    ASSERT_TRUE(phone->auth()->CurrentUser());
    EXPECT_EQ(phone->auth()->CurrentUser()->userId, uid);
    EXPECT_EQ(GetNow("players/" + uid + "/mirel_points", phone->database().get()).value, 7);

    // Signed out, the database has no credential: nothing more is written.
    phone->auth()->SignOut();
    Frames(1);
    auto w = SetNow("players/" + uid + "/mirel_points", 8, phone->database().get());
    EXPECT_FALSE(w.isSuccess);
    // The refusal is checked on both sides: the client gets an error, and the server still holds 7
    // rather than 8.
    EXPECT_EQ(net->service().ServerGet("players/" + uid + "/mirel_points"), 7);
}

TEST_F(NetworkSignIn, AccessTokensAreRefreshedBeforeTheyEnd) {
    // Set before signing in, so that the first token already gets the short lifetime.
    net->service().SetAccessTokenLifetime(std::chrono::minutes(1));
    ASSERT_TRUE(Do(*phone, [](auto& a, auto cb) { a.SignInAnonymously(cb); }).isSuccess);
    std::string uid = phone->auth()->CurrentUser()->userId;
    // Counted after the sign-in, so the increases below are refreshes only.
    int issued = net->service().AccessTokensIssued();
    // A token of 60 seconds enters its last quarter at 45, so by 50 it has been replaced once.
    RunFor(50); // into the token's last quarter
    EXPECT_EQ(net->service().AccessTokensIssued(), issued + 1);
    RunFor(50); // the first one has ended; the new one has not
    EXPECT_TRUE(SetNow("players/" + uid + "/x", 1, phone->database().get()).isSuccess);
    // The second token was issued between 45 and 50 seconds, so its own last quarter starts
    // between 90 and 95. At 100 seconds a third has therefore been issued, which makes two
    // refreshes in all.
    EXPECT_EQ(net->service().AccessTokensIssued(), issued + 2);
}

TEST_F(NetworkSignIn, ACutNetworkFailsSignInAtOnceAndHoldsTheWrites) {
    ASSERT_TRUE(Do(*phone, [](auto& a, auto cb) { a.SignInAnonymously(cb); }).isSuccess);
    std::string uid = phone->auth()->CurrentUser()->userId;
    phone->SetLink(false);
    // Account calls are not queued: with the link down they fail at once, unlike the database
    // write below, which waits.
    EXPECT_EQ(Do(*phone, [](auto& a, auto cb) { a.ReloadCurrentUser(cb); }).code(),
              AuthError::NetworkRequestFailed);
    EXPECT_TRUE(phone->auth()->CurrentUser()); // still signed in
    bool done = false;
    phone->database()->SetValue("players/" + uid + "/x", 5, [&](const platform::WriteResult& r) {
        EXPECT_TRUE(r.isSuccess) << r.error;
        done = true;
    });
    Frames(60);
    // The callback reports the server's answer, so a held write leaves it uncalled instead of
    // failing it.
    EXPECT_FALSE(done);
    EXPECT_EQ(net->service().ServerGet("players/" + uid + "/x"), json());
    phone->SetLink(true);
    // Nothing is written again here: restoring the link is enough to send the held write and run
    // its callback.
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return done; }, 30));
    EXPECT_EQ(net->service().ServerGet("players/" + uid + "/x"), 5);
}

TEST_F(NetworkSignIn, AServiceThatCannotBeReachedIsANetworkError) {
    std::string error;
    // Connect itself reports both an address where nothing answers and a scheme that is not HTTP,
    // by returning null and filling in `error`.
    EXPECT_FALSE(platform::NetworkServices::Connect("http://127.0.0.1:1/db?x", TempDir("x"), &error));
    EXPECT_FALSE(platform::NetworkServices::Connect("file:///etc", TempDir("x"), &error));
    EXPECT_FALSE(error.empty());
    // The phone connected in SetUp while the server was running, so this time the failure has to
    // come from the sign-in call and not from Connect.
    net.reset();                                  // the server is gone
    platform::HttpDbTransport::SetFrameWaitMs(5); // frames still give the refused call real time
    auto r = Do(*phone, [](auto& a, auto cb) { a.SignInAnonymously(cb); });
    EXPECT_EQ(r.code(), AuthError::NetworkRequestFailed);
    EXPECT_FALSE(phone->auth()->CurrentUser());
}

} // namespace
