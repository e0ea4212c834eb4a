// E-mail accounts on the embedded services: registration that links the anonymous player, sign-in
// with and without a verified e-mail, the registration bonus paid once, the device claim, the
// error texts and codes, password reset and change.
#include "engine/Application.h"
#include "engine/Scene.h"
#include "src/accounts/AuthManager.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/database/AuthException.h"
#include "src/database/CloudDB.h"
#include "src/database/DB_Controller.h"
#include "src/database/PublicAddress.h"
#include "src/database/SavePoints.h"
#include "src/database/User.h"
#include "tests/support/CloudTest.h"

#include <optional>

namespace {

using Kovalto::Accounts::AuthManager;
using Kovalto::DataBase::AuthException;
using Kovalto::DataBase::Client_Model;
using Kovalto::DataBase::CloudDB;
using Kovalto::DataBase::DB_Controller;
using Kovalto::DataBase::Player;
using Kovalto::DataBase::ServerResult;
using Kovalto::DataBase::ServerResultBase;
using Kovalto::DataBase::User;
using platform::AuthError;

// Turns the callback-based account calls into blocking ones, so that each test reads as a sequence
// of steps. Results are checked in three places: the returned result, the client's current user
// and player, and the records stored on the server.
class EmailAccountsTest : public mirel::test::CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        engine::Application::deviceUniqueIdentifier = "phone-A";
        Kovalto::DataBase::PublicAddress::SetLookup([] { return std::string("203.0.113.7"); });
        engine::SceneManager::SetBuildList({{"Start", [] {}}, {"main", [] {}}});
        auto handle = Kovalto::Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(DB_Controller::Inicialize());
        ASSERT_TRUE(engine::Engine::RunUntil([&] { return handle.IsDone(); }, timeout));
        ASSERT_TRUE(DB_Controller::dbSchema);
    }

    // The static_cast is unchecked, so it holds only as long as Inicialize installs a CloudDB.
    // SetUp has already asserted that the pointer is not null.
    CloudDB& schema() { return static_cast<CloudDB&>(*DB_Controller::dbSchema); }

    // The device id is read when the form is built, so the client record carries "phone-A" unless
    // a test changes the identifier first.
    static std::shared_ptr<Client_Model> Form(const std::string& name, const std::string& email) {
        auto client = std::make_shared<Client_Model>();
        client->SetFullname(name).SetCustomerEmail(email).SetDeviceID(engine::Application::deviceUniqueIdentifier);
        return client;
    }

    // Starts the registration and runs the engine until the callback fills `out`. On a timeout the
    // expectation fails and a default result is returned, so the caller goes on instead of reading
    // an empty optional.
    ServerResultBase Register(const std::string& name, const std::string& email, const std::string& password,
                              const std::string& confirm) {
        std::optional<ServerResultBase> out;
        schema().Register(Form(name, email), false, password, confirm, [&](const ServerResultBase& r) { out = r; });
        EXPECT_TRUE(engine::Engine::RunUntil([&] { return out.has_value(); }, timeout));
        return out.value_or(ServerResultBase());
    }
    // Two strings select this overload, which uses the same password as its confirmation; tests
    // about mismatches call the four-argument one.
    ServerResultBase Register(const std::string& email, const std::string& password = "segredo1") {
        return Register("Ana Souza", email, password, password);
    }

    // Same waiting scheme as Register. The result carries the error code too, which callers read
    // through AuthException::CodeOf.
    ServerResult<std::shared_ptr<User>> Login(const std::string& email, const std::string& password) {
        std::optional<ServerResult<std::shared_ptr<User>>> out;
        schema().Login(email, password, [&](const ServerResult<std::shared_ptr<User>>& r) { out = r; });
        EXPECT_TRUE(engine::Engine::RunUntil([&] { return out.has_value(); }, timeout));
        return out.value_or(ServerResult<std::shared_ptr<User>>());
    }

    // Signs in anonymously and finishes levels 1 to `points` for one point each, so the total and
    // the last level both equal the argument: 3 gives level_1 to level_3, 3 points and last level
    // 3. With 0 the loop is skipped and only the sign-in happens. A failed assertion here leaves
    // this helper, not the calling test.
    void PlayAnonymously(int points) {
        std::optional<bool> ok;
        schema().LoginAnonymous([&](const ServerResult<std::shared_ptr<User>>& r) { ok = r.isSuccess; });
        ASSERT_TRUE(engine::Engine::RunUntil([&] { return ok.has_value(); }, timeout));
        ASSERT_TRUE(*ok);
        for (int level = 1; level <= points; ++level) {
            Player::current->SetLastLevelDB(level);
            Player::current->SetPointsDB(1, Player::LevelKey(level), "");
        }
        // The point calls are not awaited one by one; these frames let their writes reach the
        // server before a test reads the records.
        Frames(5);
    }

    // Follows the link of the newest mail to `to`.
    void OpenLastMail(const std::string& newPassword = "") {
        // The newest mail is the last in the outbox, so this must be called before any further
        // mail is sent.
        auto mails = cloud().OutboxMails();
        ASSERT_FALSE(mails.empty());
        std::string link = platform::EmbeddedServices::LinkInMail(mails.back());
        // The same link call serves both kinds of mail: the password stays empty when confirming
        // an address and is filled in when answering a reset mail.
        auto r = AuthNow([&](platform::AuthCallback cb) { auth()->OpenMailLink(link, newPassword, cb); });
        ASSERT_TRUE(r.isSuccess) << r.error;
    }

    // Reads the server's copy and not Player::current, so a check on it proves that the value was
    // stored and not just held by the client.
    nlohmann::json Node(const std::string& path) { return cloud().ServerGet(path); }
};

TEST_F(EmailAccountsTest, AnAnonymousPlayerWhoRegistersKeepsItsIdAndProgressAndGetsThirtyFiveAfterVerifying) {
    PlayAnonymously(3);
    // The id is copied now because the registration signs the player out; the later checks need it
    // to show that the account kept the same records.
    const std::string uid = Player::current->id;

    auto registered = Register("ana@exemplo.com");
    ASSERT_TRUE(registered.isSuccess) << registered.Message();
    // Signed out until the mail is confirmed; the linked records keep the progress.
    EXPECT_FALSE(User::isLogin());
    EXPECT_FALSE(auth()->CurrentUser());
    // 3 points from the levels plus 35 for registering. Both are in the record before the mail is
    // opened; the player sees the total at the first sign-in after confirming.
    EXPECT_EQ(Node("players/" + uid + "/mirel_points"), 38);
    EXPECT_EQ(Node("players/" + uid + "/last_level"), 3);
    EXPECT_EQ(Node("clients/" + uid + "/customer_email"), "ana@exemplo.com");
    EXPECT_EQ(Node("extract_points/" + uid + "/data_extract/level_2/point_received"), 1);
    // The bonus has its own entry beside those of the levels, and that entry is what later shows
    // that it was paid.
    EXPECT_EQ(Node("extract_points/" + uid + "/data_extract/confirmed_email/point_received"), 35);
    EXPECT_EQ(cloud().OutboxMails().size(), 1u);

    OpenLastMail();
    auto signedIn = Login("ana@exemplo.com", "segredo1");
    ASSERT_TRUE(signedIn.isSuccess) << signedIn.Message();
    ASSERT_TRUE(User::isLogin());
    EXPECT_FALSE(User::isLoginAnonymous());
    EXPECT_EQ(Player::current->id, uid);
    EXPECT_EQ(Player::current->GetPoints(), 38);
    // The protected copy of the points has to agree with the plain one after the records are
    // loaded.
    EXPECT_EQ(Player::current->GetPointsProtected(), 38);
    EXPECT_EQ(Player::current->GetLastLevel(), 3);
}

TEST_F(EmailAccountsTest, TheRegistrationBonusIsPaidOncePerAccount) {
    // No levels are played, so the bonus is the only source of points and the only entry the later
    // checks can find.
    PlayAnonymously(0);
    ASSERT_TRUE(Register("ana@exemplo.com").isSuccess);
    OpenLastMail();
    ASSERT_TRUE(Login("ana@exemplo.com", "segredo1").isSuccess);
    const std::string uid = Player::current->id;
    ASSERT_EQ(Player::current->GetPoints(), 35);

    // The records step again on the same account (as a repeated registration would run it).
    std::optional<ServerResultBase> again;
    // Runs the records step directly for the signed-in user, because a full registration would be
    // refused at the address and never get this far. It returns a coroutine, which does nothing
    // for the test until it is handed over and started below.
    auto routine = schema().RegisterUserDatabase(auth()->CurrentUser(), Form("Ana Souza", "ana@exemplo.com"),
                                                 true, [&](const ServerResultBase& r) { again = r; });
    Kovalto::Core::Async::AsyncStaticCoroutine::StartAsyncCoroutine(std::move(routine));
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return again.has_value(); }, timeout));
    EXPECT_TRUE(again->isSuccess);
    // Still 35 and not 70: the step reports success without paying a second time.
    EXPECT_EQ(Node("players/" + uid + "/mirel_points"), 35);
    // The one entry is confirmed_email; a second payment under another key would make this 2.
    EXPECT_EQ(Node("extract_points/" + uid + "/data_extract").size(), 1u);

    // And a second registration with the address of the account is refused, paying nothing.
    auto twice = Register("ana@exemplo.com");
    EXPECT_FALSE(twice.isSuccess);
    EXPECT_EQ(twice.Message(), "Email Already In Use");
    EXPECT_EQ(Node("players/" + uid + "/mirel_points"), 35);
}

TEST_F(EmailAccountsTest, SigningInUnverifiedSendsAnotherMailFailsWithSeventyFourAndSignsOut) {
    ASSERT_TRUE(Register("bia@exemplo.com").isSuccess);
    // One mail from the registration is the baseline; the refused sign-in below has to bring the
    // outbox to 2.
    ASSERT_EQ(cloud().OutboxMails().size(), 1u);

    auto r = Login("bia@exemplo.com", "segredo1");
    EXPECT_FALSE(r.isSuccess);
    EXPECT_EQ(AuthException::CodeOf(r), int(AuthError::UnverifiedEmail));
    EXPECT_EQ(cloud().OutboxMails().size(), 2u);
    EXPECT_FALSE(User::isLogin());
    // The password was right, so the service did open a session; it has to be closed again, or the
    // unverified user would remain signed in there.
    EXPECT_FALSE(auth()->CurrentUser());
}

TEST_F(EmailAccountsTest, AnAccountCreatedWhileSignedOutIsSignedOutAfterItsMail) {
    // With nobody signed in there is no anonymous user to link, so this covers registration that
    // creates a new account.
    ASSERT_FALSE(auth()->CurrentUser());
    auto r = Register("caio@exemplo.com");
    ASSERT_TRUE(r.isSuccess) << r.Message();
    EXPECT_FALSE(auth()->CurrentUser());
    EXPECT_FALSE(User::isLogin());
    OpenLastMail();
    auto signedIn = Login("caio@exemplo.com", "segredo1");
    ASSERT_TRUE(signedIn.isSuccess);
    EXPECT_EQ(Player::current->GetPoints(), 35);
    // The name typed in the form ends up in two places, the client record and the service's own
    // user profile.
    EXPECT_EQ(Client_Model::current->fullname.value_or(""), "Ana Souza");
    EXPECT_EQ(auth()->CurrentUser()->displayName, "Ana Souza");
    EXPECT_EQ(auth()->CurrentUser()->photoUrl, CloudDB::kPlaceholderPhotoUrl);
}

TEST_F(EmailAccountsTest, RegistrationFailuresShowTheirTexts) {
    // Takes the address that the "Email Already In Use" row needs; this registration also ends
    // signed out, so the rows start without a user.
    ASSERT_TRUE(Register("usada@exemplo.com").isSuccess);
    struct Case {
        std::string name, email, password, confirm, message;
    };
    // Each row breaks one thing and keeps the rest valid, so the text points to a single cause.
    // "12345" matches its confirmation and fails only for being weak, while the malformed address
    // has no text of its own and gets the general one.
    const std::vector<Case> cases = {
        {"", "novo@exemplo.com", "segredo1", "segredo1", "Missing Username"},
        {"Ana Souza", "novo@exemplo.com", "segredo1", "segredo2", "As senhas não correspondem!"},
        {"Ana Souza", "usada@exemplo.com", "segredo1", "segredo1", "Email Already In Use"},
        {"Ana Souza", "novo@exemplo.com", "12345", "12345", "Weak Password"},
        {"Ana Souza", "", "segredo1", "segredo1", "Missing Email"},
        {"Ana Souza", "novo@exemplo.com", "", "", "Missing Password"},
        {"Ana Souza", "sem-arroba", "segredo1", "segredo1", "Register Failed!"},
    };
    for (const auto& c : cases) {
        auto r = Register(c.name, c.email, c.password, c.confirm);
        EXPECT_FALSE(r.isSuccess) << c.message;
        EXPECT_EQ(r.Message(), c.message);
    }
    // After all the refused attempts no session may be left over from any of them.
    EXPECT_FALSE(auth()->CurrentUser());
}

TEST_F(EmailAccountsTest, ARegistrationThatFailsLeavesTheAnonymousPlayerAsItWas) {
    // This has to come before the anonymous sign-in: in the other order, the registration would
    // link the anonymous player to this address instead of leaving it a separate account.
    ASSERT_TRUE(Register("usada@exemplo.com").isSuccess);
    PlayAnonymously(2);
    const std::string uid = Player::current->id;
    auto r = Register("usada@exemplo.com");
    EXPECT_EQ(r.Message(), "Email Already In Use");
    ASSERT_TRUE(User::isLoginAnonymous());
    EXPECT_EQ(Player::current->id, uid);
    // Two levels give 2 points; 37 here would mean the bonus was paid although the registration
    // failed.
    EXPECT_EQ(Node("players/" + uid + "/mirel_points"), 2);
    EXPECT_TRUE(Node("extract_points/" + uid + "/data_extract/confirmed_email").is_null());
}

TEST_F(EmailAccountsTest, SignInErrorsCarryTheServiceCode) {
    ASSERT_TRUE(Register("dani@exemplo.com").isSuccess);
    // The address is confirmed first, so that the unverified-mail error cannot take the place of
    // the ones tested here.
    OpenLastMail();
    EXPECT_EQ(AuthException::CodeOf(Login("dani@exemplo.com", "errada123")), int(AuthError::WrongPassword));
    EXPECT_EQ(AuthException::CodeOf(Login("ninguem@exemplo.com", "segredo1")), int(AuthError::UserNotFound));
    EXPECT_FALSE(User::isLogin());
}

TEST_F(EmailAccountsTest, ASignInWhoseRecordsCannotBeReadLeavesNobodySignedIn) {
    ASSERT_TRUE(Register("hugo@exemplo.com").isSuccess);
    OpenLastMail();
    ASSERT_TRUE(Login("hugo@exemplo.com", "segredo1").isSuccess);
    const std::string uid = Player::current->id;
    schema().Logout();
    // Writing null removes the player record but leaves the account itself, so the next sign-in
    // passes the password check and fails only when it loads the records.
    ASSERT_TRUE(cloud().ServerSet("players/" + uid, nullptr));

    auto r = Login("hugo@exemplo.com", "segredo1");
    EXPECT_FALSE(r.isSuccess);
    EXPECT_TRUE(r.IsRecordMissing());
    EXPECT_FALSE(User::isLogin());
    // Not half signed in: a restart restores nobody.
    EXPECT_FALSE(auth()->CurrentUser());
}

TEST_F(EmailAccountsTest, SigningInClaimsTheDeviceAndMarksTheAnonymousRecordLeftBehindInactive) {
    ASSERT_TRUE(Register("eva@exemplo.com").isSuccess);
    OpenLastMail();
    // The account was last used on another phone.
    ASSERT_TRUE(Login("eva@exemplo.com", "segredo1").isSuccess);
    const std::string account = Player::current->id;
    schema().Logout();
    // Changed on the server after signing out, so the client does not know that another device
    // holds the account.
    ASSERT_TRUE(cloud().ServerSet("clients/" + account + "/device_id", "phone-B"));

    PlayAnonymously(1);
    // Kept because the sign-in replaces the current player, and this record has to be looked up
    // afterwards.
    const std::string anonymous = Player::current->id;
    int changes = 0;
    // Attached after the anonymous sign-in, so only changes caused by the e-mail sign-in are
    // counted.
    auth()->AuthStateChanged.AddListener([&] { ++changes; });
    ASSERT_TRUE(Login("eva@exemplo.com", "segredo1").isSuccess);
    Frames(5);
    EXPECT_EQ(Player::current->id, account);
    EXPECT_EQ(Node("clients/" + account + "/device_id"), "phone-A");
    // Only the abandoned anonymous record is switched off; the account that was signed in to stays
    // active.
    EXPECT_EQ(Node("clients/" + anonymous + "/is_active_user"), false);
    EXPECT_EQ(Node("clients/" + account + "/is_active_user"), true);
    // The sign-in goes through the service's user-changed path, as the anonymous one does.
    EXPECT_GE(changes, 1);
}

TEST_F(EmailAccountsTest, AResetMailSetsANewPasswordAndAnUnknownAddressFails) {
    ASSERT_TRUE(Register("fabi@exemplo.com").isSuccess);
    OpenLastMail();
    // Both requests are started before either has answered, so the wait below needs both results
    // to be set.
    std::optional<ServerResultBase> sent, unknown;
    schema().ForgetPassword("fabi@exemplo.com", [&](const ServerResultBase& r) { sent = r; });
    schema().ForgetPassword("ninguem@exemplo.com", [&](const ServerResultBase& r) { unknown = r; });
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return sent && unknown; }, timeout));
    EXPECT_TRUE(sent->isSuccess);
    EXPECT_FALSE(unknown->isSuccess);
    EXPECT_EQ(AuthException::CodeOf(*unknown), int(AuthError::UserNotFound));
    // The reset mail is now the newest one, so the helper opens its link and not the earlier
    // confirmation link.
    OpenLastMail("nova12345");
    EXPECT_FALSE(Login("fabi@exemplo.com", "segredo1").isSuccess);
    EXPECT_TRUE(Login("fabi@exemplo.com", "nova12345").isSuccess);
}

TEST_F(EmailAccountsTest, ChangePasswordNeedsTheOldOne) {
    ASSERT_TRUE(Register("gil@exemplo.com").isSuccess);
    OpenLastMail();
    // Nobody is signed in at this point, so ChangePassword has to work from the address and the
    // old password alone.
    auto change = [&](const std::string& old, const std::string& fresh) {
        std::optional<ServerResultBase> out;
        schema().ChangePassword("gil@exemplo.com", old, fresh, [&](const ServerResultBase& r) { out = r; });
        EXPECT_TRUE(engine::Engine::RunUntil([&] { return out.has_value(); }, timeout));
        return out.value_or(ServerResultBase());
    };
    auto wrong = change("errada123", "nova12345");
    EXPECT_FALSE(wrong.isSuccess);
    EXPECT_EQ(AuthException::CodeOf(wrong), int(AuthError::WrongPassword));
    // Succeeding with the original password also shows that the refused attempt before it changed
    // nothing.
    EXPECT_TRUE(change("segredo1", "nova12345").isSuccess);
    EXPECT_FALSE(Login("gil@exemplo.com", "segredo1").isSuccess);
    EXPECT_TRUE(Login("gil@exemplo.com", "nova12345").isSuccess);
}

TEST(AuthManagerLead, GenderCodesAndBirthDates) {
    // Positions 0 to 2 have a code; anything outside that range, negative included, gives an empty
    // string and not an error.
    const std::vector<std::pair<int, std::string>> genders = {{0, "F"}, {1, "M"}, {2, "O"}, {3, ""}, {-1, ""}};
    for (auto& [position, code] : genders)
        EXPECT_EQ(AuthManager::GenderCode(position), code) << position;
    // Day and month trade places with the year, so "01/02/2003" is 1 February and becomes
    // 2003-02-01. An impossible day such as 31/02, a two-digit year, text already in the output
    // order and an empty string all give an empty result.
    const std::vector<std::pair<std::string, std::string>> dates = {
        {"31/12/1990", "1990-12-31"}, {"01/02/2003", "2003-02-01"}, {"31/02/1990", ""},
        {"1990-12-31", ""},           {"", ""},                     {"31/12/90", ""},
    };
    for (auto& [typed, lead] : dates)
        EXPECT_EQ(AuthManager::LeadBirthDate(typed), lead) << typed;
}

} // namespace
