// The embedded sign-in service: accounts, error codes, linking, mails, sessions across restarts.
#include "platform/auth/AuthServer.h"
#include "platform/auth/PasswordHash.h"
#include "tests/support/CloudTest.h"

#include <thread>

using nlohmann::json;
using platform::AuthError;
using platform::AuthResult;

namespace {

// Wraps the callback-based sign-in calls so that a test can treat them as plain functions
// returning an AuthResult. The optional service parameter directs a call at a second device;
// without it the fixture's own device is used.
class AuthService : public mirel::test::CloudTest {
protected:
    platform::EmbeddedOptions CloudOptions() const override {
        auto o = CloudTest::CloudOptions();
        // The server reads the time through this lambda on each request, so adding to clockMs ages
        // locks, mail codes and sign-ins at once, without waiting.
        o.serverClock = [this] { return clockMs; };
        return o;
    }
    AuthResult Create(const std::string& email, const std::string& pass,
                      platform::IAuthService* on = nullptr) {
        auto* a = on ? on : auth().get();
        // The lambda captures the arguments by reference, which works because AuthNow runs it and
        // returns the result before this function ends.
        return AuthNow(
            [&](platform::AuthCallback cb) { a->CreateUserWithEmailAndPassword(email, pass, cb); });
    }
    AuthResult SignIn(const std::string& email, const std::string& pass,
                      platform::IAuthService* on = nullptr) {
        auto* a = on ? on : auth().get();
        return AuthNow([&](platform::AuthCallback cb) { a->SignInWithEmailAndPassword(email, pass, cb); });
    }
    AuthResult Anonymous() {
        return AuthNow([&](platform::AuthCallback cb) { auth()->SignInAnonymously(cb); });
    }
    AuthResult Reload(platform::IAuthService* on = nullptr) {
        auto* a = on ? on : auth().get();
        return AuthNow([&](platform::AuthCallback cb) { a->ReloadCurrentUser(cb); });
    }
    // Takes the link from the newest mail, the last one in the outbox, or returns an empty string
    // when no mail was sent.
    std::string LastMailLink() {
        auto mails = cloud().OutboxMails();
        return mails.empty() ? "" : platform::EmbeddedServices::LinkInMail(mails.back());
    }
    int64_t clockMs = 1767268800000;
};

// The callback must not run inside the call itself: the flag is still false right after it and
// turns true only while the engine runs frames.
TEST_F(AuthService, AnonymousSignInIsAsynchronousAndRaisesTheStateEvent) {
    int changes = 0;
    auth()->AuthStateChanged.AddListener([&] { ++changes; });
    bool called = false;
    auth()->SignInAnonymously([&](const AuthResult&) { called = true; });
    EXPECT_FALSE(called);
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return called; }, 5));
    auto user = auth()->CurrentUser();
    ASSERT_TRUE(user);
    EXPECT_TRUE(user->isAnonymous);
    EXPECT_EQ(user->userId.size(), 28u);
    EXPECT_TRUE(user->email.empty());
    // The state event may arrive a frame after the callback, so one more frame passes before it is
    // counted.
    Frames(1);
    EXPECT_EQ(changes, 1);
    // Signing in anonymously again keeps the same anonymous user.
    EXPECT_EQ(Anonymous().user->userId, user->userId);
}

// After the restart the user is back before any request is made, restored from the device's
// session file. The reload then proves that the server still accepts that session.
TEST_F(AuthService, TheSignedInUserIsRestoredAfterARestartWithoutAnyPassword) {
    ASSERT_TRUE(Create("ana@example.com", "segredo123").isSuccess);
    std::string uid = auth()->CurrentUser()->userId;
    Restart();
    ASSERT_TRUE(auth()->CurrentUser());
    EXPECT_EQ(auth()->CurrentUser()->userId, uid);
    EXPECT_EQ(auth()->CurrentUser()->email, "ana@example.com");
    EXPECT_TRUE(Reload().isSuccess);
    std::string session = mirel::test::ReadAll(deviceDir + "/auth/session.json");
    std::string users = mirel::test::ReadAll(serverDir + "/auth/users.json");
    // Neither side may hold the password in readable form. The server file has a salted hash
    // instead, whose prefix names the scheme and the 1000 iterations.
    EXPECT_EQ(session.find("segredo123"), std::string::npos);
    EXPECT_EQ(users.find("segredo123"), std::string::npos);
    EXPECT_NE(users.find("pbkdf2-sha256$1000$"), std::string::npos);
    // The service keeps only a digest of the device's session token.
    std::string token = json::parse(session)["token"];
    EXPECT_EQ(users.find(token), std::string::npos);
    EXPECT_NE(users.find(platform::PasswordHash::Sha256Hex(token)), std::string::npos);
}

TEST_F(AuthService, CreatingAnAccountFollowsTheServiceRules) {
    ASSERT_TRUE(Create("Bia@Example.com", "123456").isSuccess);
    auto user = auth()->CurrentUser();
    EXPECT_FALSE(user->isAnonymous);
    EXPECT_FALSE(user->isEmailVerified); // a new account starts unverified
    EXPECT_EQ(user->email, "bia@example.com");
    struct Case {
        std::string email, password;
        AuthError code;
    } cases[] = {
        {"", "123456", AuthError::MissingEmail},
        {"c@example.com", "", AuthError::MissingPassword},
        {"not-an-email", "123456", AuthError::InvalidEmail},
        {"a b@example.com", "123456", AuthError::InvalidEmail},
        {"c@example.com", "12345", AuthError::WeakPassword},
        {"c@example.com", "açãoé", AuthError::WeakPassword}, // 5 characters, more bytes
        {"bia@example.com", "abcdef", AuthError::EmailAlreadyInUse},
        {"BIA@EXAMPLE.COM", "abcdef", AuthError::EmailAlreadyInUse},
    };
    for (auto& c : cases) {
        auto r = Create(c.email, c.password);
        EXPECT_FALSE(r.isSuccess) << c.email;
        EXPECT_EQ(r.code(), c.code) << c.email << " / " << c.password << ": " << r.error;
        EXPECT_FALSE(r.error.empty());
    }
}

TEST_F(AuthService, SignInReportsEachErrorByItsCode) {
    ASSERT_TRUE(Create("ana@example.com", "segredo123").isSuccess);
    // Creating an account also signs it in. Without this sign-out the check for no current user in
    // the loop would fail whatever the sign-in did.
    auth()->SignOut();
    struct Case {
        std::string email, password;
        AuthError code;
    } cases[] = {
        {"", "x", AuthError::MissingEmail},
        {"ana@example.com", "", AuthError::MissingPassword},
        {"ana@", "x", AuthError::InvalidEmail},
        {"nobody@example.com", "segredo123", AuthError::UserNotFound},
        {"ana@example.com", "errada", AuthError::WrongPassword},
    };
    for (auto& c : cases) {
        auto r = SignIn(c.email, c.password);
        EXPECT_EQ(r.code(), c.code) << c.email << ": " << r.error;
        EXPECT_FALSE(auth()->CurrentUser());
    }
    auto ok = SignIn("ANA@example.com", "segredo123");
    ASSERT_TRUE(ok.isSuccess) << ok.error;
    // A success carries error code 0, and the address matches in any letter case.
    EXPECT_EQ(ok.errorCode, 0);
    EXPECT_EQ(auth()->CurrentUser()->email, "ana@example.com");
}

// The failures up to the limit still report a wrong password. After that even the right one is
// refused, so an answer during the lock does not reveal whether the password was correct.
TEST_F(AuthService, RepeatedWrongPasswordsLockTheAccountForAWhile) {
    ASSERT_TRUE(Create("ana@example.com", "segredo123").isSuccess);
    auth()->SignOut();
    for (int i = 0; i < platform::AuthServer::kMaxFailedSignIns; ++i)
        EXPECT_EQ(SignIn("ana@example.com", "errada").code(), AuthError::WrongPassword);
    EXPECT_EQ(SignIn("ana@example.com", "segredo123").code(), AuthError::TooManyRequests);
    // One millisecond past the lock time the same sign-in works again.
    clockMs += platform::AuthServer::kLockMs + 1;
    EXPECT_TRUE(SignIn("ana@example.com", "segredo123").isSuccess);
}

// The second phone is signed in before the account is disabled, so both paths are covered: a new
// sign-in is refused, and an existing session learns of it on its next reload and is signed out
// locally.
TEST_F(AuthService, ADisabledAccountCannotSignIn) {
    auto phoneB = cloud().AddDevice(TempDir("phoneB"));
    ASSERT_TRUE(Create("ana@example.com", "segredo123").isSuccess);
    ASSERT_TRUE(SignIn("ana@example.com", "segredo123", phoneB.auth.get()).isSuccess);
    ASSERT_TRUE(cloud().SetAccountDisabled("ana@example.com", true));
    // An unknown address is reported as false rather than ignored.
    EXPECT_FALSE(cloud().SetAccountDisabled("nobody@example.com", true));
    auth()->SignOut();
    EXPECT_EQ(SignIn("ana@example.com", "segredo123").code(), AuthError::UserDisabled);
    EXPECT_EQ(Reload(phoneB.auth.get()).code(), AuthError::UserDisabled);
    EXPECT_FALSE(phoneB.auth->CurrentUser());
    ASSERT_TRUE(cloud().SetAccountDisabled("ana@example.com", false));
    EXPECT_TRUE(SignIn("ana@example.com", "segredo123").isSuccess);
}

// Linking turns the anonymous account into a permanent one in place: the user id stays, so data
// stored under it remains reachable after a later sign-in by email.
TEST_F(AuthService, LinkingAnAnonymousUserKeepsItsIdAndTheRulesApply) {
    EXPECT_EQ(AuthNow([&](platform::AuthCallback cb) {
                  auth()->LinkWithEmailCredential("a@example.com", "123456", cb);
              }).code(),
              AuthError::NoSignedInUser);
    ASSERT_TRUE(Create("taken@example.com", "123456").isSuccess);
    auth()->SignOut();
    std::string uid = Anonymous().user->userId;
    // The listener is added after the anonymous sign-in. The single change counted below therefore
    // belongs to the successful link, and the four refused ones raise nothing.
    int changes = 0;
    auth()->AuthStateChanged.AddListener([&] { ++changes; });
    auto link = [&](const std::string& e, const std::string& p) {
        return AuthNow([&](platform::AuthCallback cb) { auth()->LinkWithEmailCredential(e, p, cb); });
    };
    EXPECT_EQ(link("taken@example.com", "123456").code(), AuthError::EmailAlreadyInUse);
    EXPECT_EQ(link("new@example.com", "123").code(), AuthError::WeakPassword);
    EXPECT_EQ(link("", "123456").code(), AuthError::MissingEmail);
    EXPECT_EQ(link("new@example.com", "").code(), AuthError::MissingPassword);
    // A refused link leaves the user anonymous and signed in, free to try again.
    EXPECT_TRUE(auth()->CurrentUser()->isAnonymous);
    auto r = link("new@example.com", "123456");
    ASSERT_TRUE(r.isSuccess) << r.error;
    auto user = auth()->CurrentUser();
    EXPECT_EQ(user->userId, uid);
    EXPECT_FALSE(user->isAnonymous);
    EXPECT_FALSE(user->isEmailVerified);
    EXPECT_EQ(user->email, "new@example.com");
    Frames(1);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(link("other@example.com", "123456").isSuccess); // already has a credential
    auth()->SignOut();
    auto again = SignIn("new@example.com", "123456");
    ASSERT_TRUE(again.isSuccess);
    EXPECT_EQ(again.user->userId, uid);
}

// Opening the link changes the account on the server only. The user held on the device is a
// snapshot that shows the verified flag after the next reload.
TEST_F(AuthService, TheVerificationMailVerifiesAfterReload) {
    ASSERT_TRUE(Create("ana@example.com", "segredo123").isSuccess);
    ASSERT_TRUE(AuthNow([&](platform::AuthCallback cb) { auth()->SendEmailVerification(cb); }).isSuccess);
    auto mails = cloud().OutboxMails();
    ASSERT_EQ(mails.size(), 1u);
    std::string text = mirel::test::ReadAll(mails[0]);
    EXPECT_NE(text.find("To: ana@example.com"), std::string::npos);
    std::string link = LastMailLink();
    ASSERT_NE(link.find("mode=verifyEmail"), std::string::npos) << text;

    auto opened = AuthNow([&](platform::AuthCallback cb) { auth()->OpenMailLink(link, cb); });
    ASSERT_TRUE(opened.isSuccess) << opened.error;
    EXPECT_FALSE(auth()->CurrentUser()->isEmailVerified); // not before a reload
    ASSERT_TRUE(Reload().isSuccess);
    EXPECT_TRUE(auth()->CurrentUser()->isEmailVerified);

    struct Case {
        std::string link;
        AuthError code;
    } bad[] = {
        {link, AuthError::InvalidActionCode}, // used already
        {"https://auth.mirel.local/__/auth/action?mode=verifyEmail&oobCode=nope",
         AuthError::InvalidActionCode},
        {"garbage", AuthError::InvalidActionCode},
    };
    for (auto& c : bad)
        EXPECT_EQ(AuthNow([&](platform::AuthCallback cb) { auth()->OpenMailLink(c.link, cb); }).code(),
                  c.code)
            << c.link;
    // An expired link.
    ASSERT_TRUE(AuthNow([&](platform::AuthCallback cb) { auth()->SendEmailVerification(cb); }).isSuccess);
    // A newly sent code is aged here because the first one is already spent and would report an
    // invalid code instead of an expired one.
    clockMs += platform::AuthServer::kVerifyCodeMs + 1;
    EXPECT_EQ(AuthNow([&](platform::AuthCallback cb) { auth()->OpenMailLink(LastMailLink(), cb); }).code(),
              AuthError::ExpiredActionCode);
}

// Two devices share the account so that the effect of the reset on a session elsewhere can be
// seen.
TEST_F(AuthService, APasswordResetLinkSetsTheNewPasswordAndEndsOtherSessions) {
    auto phoneB = cloud().AddDevice(TempDir("phoneB"));
    ASSERT_TRUE(Create("ana@example.com", "antiga1").isSuccess);
    ASSERT_TRUE(SignIn("ana@example.com", "antiga1", phoneB.auth.get()).isSuccess);
    auto send = [&](const std::string& e) {
        return AuthNow([&](platform::AuthCallback cb) { auth()->SendPasswordResetEmail(e, cb); });
    };
    EXPECT_EQ(send("").code(), AuthError::MissingEmail);
    EXPECT_EQ(send("x@").code(), AuthError::InvalidEmail);
    EXPECT_EQ(send("nobody@example.com").code(), AuthError::UserNotFound);
    ASSERT_TRUE(send("ana@example.com").isSuccess);
    std::string link = LastMailLink();
    ASSERT_NE(link.find("mode=resetPassword"), std::string::npos);
    auto open = [&](const std::string& pass) {
        return AuthNow([&](platform::AuthCallback cb) { auth()->OpenMailLink(link, pass, cb); });
    };
    // An empty or too short password is refused without using up the code, so the same link still
    // works for the valid one that follows.
    EXPECT_EQ(open("").code(), AuthError::MissingPassword);
    EXPECT_EQ(open("nova").code(), AuthError::WeakPassword);
    ASSERT_TRUE(open("novasenha").isSuccess);
    EXPECT_EQ(open("outrasenha").code(), AuthError::InvalidActionCode); // one use only

    // The other phone is not told about the reset. Its session has ended on the server, and it
    // finds out with this reload, which also clears its user.
    auto reload = Reload(phoneB.auth.get());
    EXPECT_EQ(reload.code(), AuthError::UserTokenExpired);
    EXPECT_FALSE(phoneB.auth->CurrentUser()); // that phone is signed out
    auth()->SignOut();
    // The old password must stop working, not merely be joined by the new one.
    EXPECT_EQ(SignIn("ana@example.com", "antiga1").code(), AuthError::WrongPassword);
    EXPECT_TRUE(SignIn("ana@example.com", "novasenha").isSuccess);
}

// Changing the password needs a signed-in user, a strong enough password and a recent sign-in.
// Each refusal below breaks one of these rules.
TEST_F(AuthService, PasswordAndProfileUpdates) {
    auto update = [&](const std::string& p) {
        return AuthNow([&](platform::AuthCallback cb) { auth()->UpdatePassword(p, cb); });
    };
    EXPECT_EQ(update("123456").code(), AuthError::NoSignedInUser);
    ASSERT_TRUE(Create("ana@example.com", "antiga1").isSuccess);
    EXPECT_EQ(update("123").code(), AuthError::WeakPassword);
    ASSERT_TRUE(update("novasenha").isSuccess);
    clockMs += platform::AuthServer::kRecentLoginMs + 1;
    // This password is long enough, so the age of the sign-in is the only reason for the refusal.
    // The profile update that follows succeeds at the same clock time, as it has no such limit.
    EXPECT_EQ(update("outra123").code(), AuthError::RequiresRecentLogin);

    auto profile = AuthNow([&](platform::AuthCallback cb) {
        auth()->UpdateProfile("Ana Souza", "https://example.com/a.png", cb);
    });
    ASSERT_TRUE(profile.isSuccess);
    EXPECT_EQ(auth()->CurrentUser()->displayName, "Ana Souza");
    EXPECT_EQ(auth()->CurrentUser()->photoUrl, "https://example.com/a.png");
    Restart();
    EXPECT_EQ(auth()->CurrentUser()->displayName, "Ana Souza");
    auth()->SignOut();
    // Signing in with "novasenha" also shows that the refused update changed nothing.
    EXPECT_TRUE(SignIn("ana@example.com", "novasenha").isSuccess);
}

// Unlike the other calls, SignOut takes no callback: the user is gone when it returns, and the
// event is counted once the frames have run.
TEST_F(AuthService, SignOutIsImmediateAndSurvivesARestart) {
    ASSERT_TRUE(Anonymous().isSuccess);
    int changes = 0;
    auth()->AuthStateChanged.AddListener([&] { ++changes; });
    auth()->SignOut();
    EXPECT_FALSE(auth()->CurrentUser());
    auth()->SignOut(); // nobody signed in: nothing happens
    Frames(2);
    EXPECT_EQ(changes, 1);
    // The session file is removed as well; if it stayed, the restart would restore the user who
    // has signed out.
    EXPECT_FALSE(std::filesystem::exists(deviceDir + "/auth/session.json"));
    Restart();
    EXPECT_FALSE(auth()->CurrentUser());
    EXPECT_EQ(Reload().code(), AuthError::NoSignedInUser);
}

// A link that is down gives a network error, while a staged failure gives the general code with
// the staged text. The staged failure is used up by one call, so the next sign-in succeeds without
// any reset.
TEST_F(AuthService, NoLinkMeansANetworkErrorAndStagedFailuresAreOneShot) {
    cloud().SetLink(platform::LinkState::Down);
    EXPECT_EQ(Anonymous().code(), AuthError::NetworkRequestFailed);
    cloud().SetLink(platform::LinkState::Up);
    cloud().FailNextOperation("Internal error");
    auto failed = Anonymous();
    EXPECT_EQ(failed.code(), AuthError::Failure);
    EXPECT_EQ(failed.error, "Internal error");
    EXPECT_TRUE(Anonymous().isSuccess);
}

// Two hashes of one password differ because of the salt, so they cannot be compared as strings;
// Verify has to recompute the hash with the salt stored in the text.
TEST(PasswordHashTest, HashesAreSaltedAndVerifyInConstantForm) {
    std::string a = platform::PasswordHash::Make("segredo", 1000),
                b = platform::PasswordHash::Make("segredo", 1000);
    EXPECT_NE(a, b); // salted
    EXPECT_EQ(a.rfind("pbkdf2-sha256$1000$", 0), 0u);
    EXPECT_TRUE(platform::PasswordHash::Verify("segredo", a));
    EXPECT_FALSE(platform::PasswordHash::Verify("Segredo", a));
    // Malformed entries must yield false instead of throwing: an empty string, missing fields, an
    // iteration count that is not a number, another scheme, and fields that are not base64.
    for (std::string bad :
         {"", "pbkdf2-sha256$", "pbkdf2-sha256$x$a$b", "md5$1$a$b", "pbkdf2-sha256$1000$@@@@$####"})
        EXPECT_FALSE(platform::PasswordHash::Verify("segredo", bad)) << bad;
    // PBKDF2-HMAC-SHA256, RFC 7914 section 11 vector ("passwd", "salt", 1 iteration), first 32 bytes.
    std::string known = "pbkdf2-sha256$1$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw=";
    // The iteration count comes from the stored text (1 here, 1000 above), so hashes made with
    // different counts can be verified side by side.
    EXPECT_TRUE(platform::PasswordHash::Verify("passwd", known));
}

} // namespace

namespace {

// The app hashes on a worker thread; the frame loop only polls for the result.
class AuthServiceOnWorker : public mirel::test::CloudTest {
protected:
    platform::EmbeddedOptions CloudOptions() const override {
        auto o = CloudTest::CloudOptions();
        // Only the hashing mode differs from the usual test options.
        o.hashing = platform::PasswordHashing::Worker;
        return o;
    }
};

// The hash is computed on another thread, but the callback has to arrive on the thread that runs
// the engine, because callers touch engine state in it without locking.
TEST_F(AuthServiceOnWorker, HashingOnAWorkerThreadCompletesOnTheMainThreadWithinHalfASecond) {
    // Stays empty until the callback runs, which separates no answer yet from a failed one.
    std::optional<AuthResult> got;
    auto mainThread = std::this_thread::get_id();
    auth()->CreateUserWithEmailAndPassword("ana@example.com", "segredo123", [&](const AuthResult& r) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        got = r;
    });
    // However fast virtual frames go, the result is there once the lag bound has passed.
    RunFor(platform::AuthServer::kMaxHashLagSeconds + 0.1);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->isSuccess) << got->error;
    EXPECT_EQ(auth()->CurrentUser()->email, "ana@example.com");
    RunFor(0.1);
    auth()->SignOut();
    // Cleared so that the result of the account creation cannot pass for that of the sign-in.
    got.reset();
    auth()->SignInWithEmailAndPassword("ana@example.com", "segredo123",
                                       [&](const AuthResult& r) { got = r; });
    RunFor(platform::AuthServer::kMaxHashLagSeconds + 0.1);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->isSuccess) << got->error;
}

} // namespace
