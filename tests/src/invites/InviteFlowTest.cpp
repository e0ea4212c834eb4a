// The invitation flow on the embedded services: the link receiver, the code entry, the share and
// indications panels, and the level that makes an indication valid.
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/Dropdown.h"
#include "src/cashout/PixTradeForm.h"
#include "src/database/DB_Controller.h"
#include "src/database/LedgerAudit.h"
#include "src/database/Player.h"
#include "src/database/User.h"
#include "src/events/KovaltoEvents.h"
#include "src/invites/IndicationPainelInvite.h"
#include "src/invites/InsertCodePainel.h"
#include "src/invites/InviteCodeDynamicLinkAvaliable.h"
#include "src/invites/MainPainelInvite.h"
#include "src/invites/UpdateInvited.h"
#include "src/storage/MirelData.h"
#include "src/ui/ModalManager.h"
#include "src/ui/WindowManager.h"
#include "tests/support/LoopbackBackendTest.h"

namespace {

using Kovalto::DataBase::Player;
using Kovalto::DataBase::User;
using Kovalto::Invites::InviteCodeDynamicLinkAvaliable;
using Kovalto::Manager::ModalManager;
using Kovalto::Manager::WindowManager;
using nlohmann::json;

// Invite codes here are ten digits long. This one belongs to another player once SetUp has written
// its owner to the server.
constexpr const char* kInviter = "0123456789";
constexpr const char* kOwn = "5550001111";
// Prefix of the full invite link. The code is appended directly, and the short link made by the
// share panel must resolve to this same form.
constexpr const char* kSite = "https://mirel.kovalto.com/invite-friends?invite_code=";

// Common ground for the invite tests: a registered player, a server on which kInviter has an
// owner, and helpers that read the server record instead of trusting local state.
class InviteFlowTest : public mirel::test::LoopbackBackendTest {
protected:
    void SetUp() override {
        LoopbackBackendTest::SetUp();
        Kovalto::Data::MirelData::IsRegister(true);
        // A copy, not a live view: tests that restart the app must assign it again, because the
        // server paths and the audit in TearDown are built from it.
        uid = Player::current->id;
        ASSERT_TRUE(services->ServerSet("players_invite_code/" + std::string(kInviter), "inviter-uid"));
    }
    // After a passing test the player's record, the points extract and the trade requests must
    // agree, and an empty list means no discrepancy. The audit is skipped after a failure, where
    // it would only add noise, and runs before the base class takes the services down.
    void TearDown() override {
        if (!HasFailure() && Player::current)
            EXPECT_EQ(Kovalto::DataBase::LedgerAudit::Check(Server("players/" + uid),
                                                            Server("extract_points/" + uid + "/data_extract"),
                                                            Server("pix_for_trade_points/" + uid)),
                      std::vector<std::string>{});
        LoopbackBackendTest::TearDown();
    }
    json Server(const std::string& path) const { return services->ServerGet(path); }
    // The receiver the start scene makes.
    void MakeReceiver() {
        // The fixture keeps the receiver alive for the test. Subscribing is a separate step, and
        // after RestartApp a new receiver has to be made.
        receiver = InviteCodeDynamicLinkAvaliable::Create(Kovalto::Tag::LocalizeTag("API"));
        receiver->SubscribeInviteFriendsEvent();
    }
    void OpenLink(const std::string& code) {
        // Three frames are enough to deliver the link, not to finish a payment, so callers wait
        // further when they expect one.
        services->deepLinks()->Open(kSite + code);
        Frames(3);
    }
    // What the e-mail sign-in publishes once its records are read.
    void SignInWithEmail() {
        // The flag has to change before the event goes out, because the receiver holds a code back
        // as long as the user is anonymous.
        User::current->SetIsAnonymous(false);
        Kovalto::KovaltoEvents::OnLoginTrigger(User::current);
    }
    // Writes both sides: the server entry that maps the code to its owner, and the local player
    // who has to recognise the code as his own.
    void GiveOwnCode() {
        ASSERT_TRUE(services->ServerSet("players_invite_code/" + std::string(kOwn), uid));
        Player::current->invited_code = kOwn;
    }
    // The points entry for a redeemed code. Null means that this code has not been paid to the
    // player.
    json Indicated(const std::string& code) const {
        return Server("extract_points/" + uid + "/data_extract/i_was_indicated_" + code);
    }
    static std::string Stored() { return InviteCodeDynamicLinkAvaliable::StoredCode(); }
    // Returns null when no window is open or a different one is current, so it also serves to
    // check that the invite window has closed.
    static ModalManager* Modal() {
        auto* w = WindowManager::currentWindow();
        return w && w->NameWindow() == "InviteFriendsModal" ? w->GetComponent<ModalManager>() : nullptr;
    }
    // Opens the invite window on a given page: 1 shares the code, 2 shows the indications, 5 takes
    // a code and 6 confirms an accepted one. The first frames let the window appear before the
    // page is chosen, the later ones let the page settle. The result is null if the window did not
    // open.
    ModalManager* OpenModal(int page) {
        WindowManager::SetWindow(Kovalto::Tag::LocalizeTag("API"), "InviteFriendsModal", true, false);
        Frames(2);
        auto* modal = Modal();
        if (modal) modal->SetPainel(page);
        Frames(3);
        return modal;
    }
    // `valid` indications under the player's own code, `redeemed` of them already paid.
    void GiveIndications(int valid, int redeemed, int notYetValid = 0) {
        // The first `valid` friends are marked as invited and the rest are not. With 19, 0 and 2
        // the server holds 21 friends, of whom friend0 to friend18 count, and invites_count 0.
        GiveOwnCode();
        json users = json::object();
        for (int i = 0; i < valid + notYetValid; ++i)
            users["friend" + std::to_string(i)] = {{"id", "friend" + std::to_string(i)},
                                                   {"is_invited", i < valid},
                                                   {"created_at", 1772452800000}};
        // Replaces the whole node, so friends from an earlier call do not add to the new numbers.
        ASSERT_TRUE(services->ServerSet("user_invited_by_code/" + std::string(kOwn),
                                        {{"users_invited", users}, {"invites_count", redeemed}}));
    }
    std::string uid;
    std::shared_ptr<InviteCodeDynamicLinkAvaliable> receiver;
};

TEST_F(InviteFlowTest, ALinkWhileAnonymousIsKeptAndPaysOnceAtTheNextEmailSignIn) {
    MakeReceiver();
    OpenLink(kInviter);
    EXPECT_EQ(Stored(), kInviter);
    EXPECT_TRUE(Indicated(kInviter).is_null());
    // An absent field and an empty string both mean that nobody invited this player yet.
    EXPECT_TRUE(Server("players/" + uid + "/invited_by_code") == "" ||
                Server("players/" + uid + "/invited_by_code").is_null());

    SignInWithEmail();
    // The booking on the server and the window on screen arrive independently, so the wait covers
    // both.
    ASSERT_TRUE(RunUntil([&] { return !Indicated(kInviter).is_null() && Modal(); })) << Screen();
    EXPECT_EQ(Indicated(kInviter)["point_received"], 40);
    EXPECT_EQ(Server("players/" + uid + "/invited_by_code"), kInviter);
    EXPECT_EQ(Server("user_invited_by_code/" + std::string(kInviter) + "/users_invited/" + uid + "/id"), uid);
    EXPECT_EQ(Modal()->currentPainelIndex, 6);
    EXPECT_TRUE(Shows("Código aceito! Você ganhou 40 pontos."));
    EXPECT_EQ(Stored(), "");
    // The balance can follow later than the extract entry. The result of the wait is ignored on
    // purpose: the comparison below then reports the actual value.
    RunUntil([&] { return Server("players/" + uid + "/mirel_points") == 40; });
    EXPECT_EQ(Server("players/" + uid + "/mirel_points"), 40);

    // Another sign-in, and the same link again: nothing more is paid.
    SignInWithEmail();
    OpenLink(kInviter);
    // There is no event to wait for when nothing should happen, so time is simply allowed to pass
    // for a wrong second payment to show.
    RunFor(2);
    EXPECT_EQ(Server("players/" + uid + "/mirel_points"), 40);
    EXPECT_EQ(Stored(), "");
}

TEST_F(InviteFlowTest, AnEmailSignInSeenByTheSignInServicePaysWithoutTheLoginEvent) {
    MakeReceiver();
    OpenLink(kInviter);
    ASSERT_EQ(Stored(), kInviter);
    // Whatever screen signs in: the service's user changes, then the signed-in state follows.
    auto linked = AuthNow([](platform::AuthCallback done) {
        platform::Services::Auth()->LinkWithEmailCredential("ana@exemplo.com", "Senha123!", done);
    });
    ASSERT_TRUE(linked.isSuccess) << linked.error;
    RunFor(1);
    EXPECT_TRUE(Indicated(kInviter).is_null()); // still published as anonymous
    // The account was already linked above; the receiver acts when this flag changes, with no
    // login event raised in this test.
    User::current->SetIsAnonymous(false);
    ASSERT_TRUE(RunUntil([&] { return !Indicated(kInviter).is_null() && Stored().empty(); }));
    EXPECT_EQ(Indicated(kInviter)["point_received"], 40);
    EXPECT_EQ(Stored(), "");
}

TEST_F(InviteFlowTest, AStoredCodeIsTriedAgainWhenTheAppStartsAgain) {
    MakeReceiver();
    OpenLink(kInviter);
    ASSERT_EQ(Stored(), kInviter);
    // The code is kept in the player preferences and therefore outlives the restart, while the
    // receiver does not and is made again below.
    RestartApp();
    uid = Player::current->id;
    User::current->SetIsAnonymous(false); // the restored user signed in with e-mail
    MakeReceiver();
    // No link is opened and no login is raised after the restart: making and subscribing the
    // receiver is enough to retry the stored code.
    ASSERT_TRUE(RunUntil([&] { return !Indicated(kInviter).is_null() && Stored().empty(); }));
    EXPECT_EQ(Stored(), "");
}

// Three refusals in one test: the player's own code, a second link while a code is stored, and a
// link for someone already invited. The first stays in storage and thereby blocks the second; the
// third is cleared.
TEST_F(InviteFlowTest, OwnCodesSecondLinksAndInvitedPlayersAreNeverPaid) {
    GiveOwnCode();
    SignInWithEmail();
    MakeReceiver();
    OpenLink(kOwn); // the player's own code: never applied
    RunFor(2);
    EXPECT_TRUE(Indicated(kOwn).is_null());
    EXPECT_EQ(Stored(), kOwn);
    OpenLink(kInviter); // a second link while a code is stored: ignored
    RunFor(2);
    EXPECT_TRUE(Indicated(kInviter).is_null());
    EXPECT_EQ(Stored(), kOwn);

    // A player invited already: the link is moot and cleared.
    engine::PlayerPrefs::SetString(InviteCodeDynamicLinkAvaliable::kPrefsKey, "");
    // Storage was emptied just before, otherwise the link would be ignored because of the stored
    // code and this check would never be reached.
    Player::current->invited_by_code = "9999999999";
    OpenLink(kInviter);
    RunFor(2);
    EXPECT_EQ(Stored(), "");
    EXPECT_TRUE(Indicated(kInviter).is_null());
    EXPECT_EQ(Server("players/" + uid + "/mirel_points"), 0);
}

// Separates two kinds of failure. A code nobody owns can never succeed and is dropped, whereas a
// failed write may succeed later, so that code stays stored for the next sign-in.
TEST_F(InviteFlowTest, ACodeWithoutOwnerIsClearedAndAFailedInsertKeepsTheCode) {
    SignInWithEmail();
    MakeReceiver();
    OpenLink("4444444444"); // nobody owns it
    ASSERT_TRUE(RunUntil([&] { return Stored().empty() && !receiver->isApplying(); }));
    EXPECT_TRUE(Indicated("4444444444").is_null());

    Player::current->invited_by_code.clear();
    // Arms a single failure, so the attempt that follows the next sign-in can go through.
    cloud().FailNextOperation("Permission denied");
    OpenLink(kInviter);
    ASSERT_TRUE(RunUntil([&] { return !receiver->isApplying(); }));
    RunFor(1);
    EXPECT_EQ(Stored(), kInviter);
    EXPECT_TRUE(Indicated(kInviter).is_null());
    // The next sign-in applies it.
    SignInWithEmail();
    ASSERT_TRUE(RunUntil([&] { return !Indicated(kInviter).is_null(); }));
}

// Inserting a code does not write by itself: the writes go to a booking callback, which decides
// whether they happen. Refusing them must leave both the player and the inviter's record as they
// were.
TEST_F(InviteFlowTest, TheIndicationIsHandedToTheBookingAndARefusedBookingWritesNothing) {
    auto schema = Kovalto::DataBase::DB_Controller::dbSchema;
    ASSERT_TRUE(schema);
    // The field may be null or empty beforehand, so its original value is kept for comparison
    // instead of assuming one.
    const json codeBefore = Server("players/" + uid + "/invited_by_code");
    std::map<std::string, json> handed;
    std::optional<Kovalto::DataBase::ServerResultBase> result;
    schema->InsertInviteCodes(
        *Player::current, kInviter,
        [&](std::map<std::string, json> writes, Kovalto::DataBase::ResultCallback) {
            handed = std::move(writes);
            // False refuses the booking; the writes were merely captured for inspection.
            return false;
        },
        [&](const Kovalto::DataBase::ServerResultBase& r) { result = r; });
    // The optional tells "no answer yet" apart from "answered with a failure", which a plain flag
    // could not.
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->isSuccess);
    std::vector<std::string> paths;
    for (auto& [path, value] : handed)
        paths.push_back(path);
    // std::map iterates in key order, so "players/..." comes before "user_invited_by_code/..."
    // whatever order the writes were added in.
    EXPECT_EQ(paths, (std::vector<std::string>{"players/" + uid + "/invited_by_code",
                                               "user_invited_by_code/" + std::string(kInviter) +
                                                   "/users_invited/" + uid}));
    RunFor(1);
    EXPECT_TRUE(Server("user_invited_by_code/" + std::string(kInviter) + "/users_invited/" + uid).is_null());
    EXPECT_EQ(Server("players/" + uid + "/invited_by_code"), codeBefore);
    // Guards the comparison above: had the field already held kInviter, an unchanged value would
    // prove nothing.
    EXPECT_NE(codeBefore, kInviter);
}

TEST_F(InviteFlowTest, CodeEntryRefusesTheOwnCodeAndASecondCodeAndPaysOnce) {
    GiveOwnCode();
    auto* modal = OpenModal(5);
    ASSERT_TRUE(modal);
    ASSERT_TRUE(Type("Code", "12345"));
    Frames(2);
    EXPECT_TRUE(Shows("Código de convite inválido.")) << Screen();
    // Five digits fail the format check, so the button cannot be pressed. The player's own code
    // has a valid format and is refused only after the press.
    EXPECT_FALSE(Press("Enviar"));
    ASSERT_TRUE(Type("Code", kOwn));
    Frames(2);
    ASSERT_TRUE(Press("Enviar"));
    Frames(2);
    EXPECT_TRUE(Shows("Você não pode usar o seu próprio código."));
    EXPECT_TRUE(Indicated(kOwn).is_null());

    // Invited meanwhile (a link, another device): the press pays nothing more.
    ASSERT_TRUE(Type("Code", kInviter));
    Frames(2);
    // Changed behind the open page, so the check has to be made at the moment of the press and not
    // just when the page is shown. The page moves on to 6 without paying.
    Player::current->invited_by_code = "9999999999";
    ASSERT_TRUE(Press("Enviar"));
    RunFor(2);
    EXPECT_TRUE(Indicated(kInviter).is_null());
    EXPECT_EQ(modal->currentPainelIndex, 6);

    // Undoes the simulated invitation, so the same code can now be entered for real.
    Player::current->invited_by_code.clear();
    modal->SetPainel(5);
    Frames(2);
    ASSERT_TRUE(Type("Code", kInviter));
    Frames(2);
    ASSERT_TRUE(Press("Enviar"));
    ASSERT_TRUE(RunUntil([&] { return !Indicated(kInviter).is_null() && modal->currentPainelIndex == 6; }));
    EXPECT_EQ(Indicated(kInviter)["point_received"], 40);
    EXPECT_EQ(modal->currentPainelIndex, 6);
    // Shown again: straight to the accepted page.
    modal->SetPainel(5);
    Frames(2);
    EXPECT_EQ(modal->currentPainelIndex, 6);
}

// Ten pending indications are worth R$ 5,00, and only full tens count. 19 gives one ten, 23 less
// 10 redeemed leaves 13 and again one ten, 20 gives two tens and R$ 10,00, and 7 is 3 short.
TEST_F(InviteFlowTest, TheCashButtonFollowsThePendingIndications) {
    struct Case {
        int valid, redeemed;
        const char* text;
        bool enabled;
    } cases[] = {{19, 0, "Resgatar R$ 5,00", true},
                 {23, 10, "Resgatar R$ 5,00", true},
                 {7, 0, "Indicações restantes: 3", false},
                 {9, 0, "Indicações restantes: 1", false},
                 {20, 0, "Resgatar R$ 10,00", true}};
    for (const auto& c : cases) {
        // Two friends who are not valid yet are added in each case. If they counted, 9 would
        // become 11 and the button would be enabled.
        GiveIndications(c.valid, c.redeemed, 2);
        auto* modal = OpenModal(2);
        ASSERT_TRUE(modal);
        auto* painel = WindowManager::currentWindow()
                           ->gameObject()
                           ->GetComponentInChildren<Kovalto::Invites::IndicationPainelInvite>();
        ASSERT_TRUE(painel) << Screen();
        // The text and the button state depend on a server request, so checking earlier would show
        // the page before its numbers arrive.
        ASSERT_TRUE(RunUntil([&] { return !painel->isRequesting(); }));
        Frames(2);
        EXPECT_TRUE(Shows(c.text)) << c.valid << "\n" << Screen();
        EXPECT_EQ(painel->cashButton->interactable, c.enabled) << c.valid;
        // Closes the window and lets it go away, so the next case opens a new panel that reads the
        // new numbers.
        WindowManager::CloseWindow();
        RunFor(1);
    }
}

TEST_F(InviteFlowTest, NineteenPendingPayFiveReaisConsumingTen) {
    GiveIndications(19, 0);
    OpenModal(2);
    auto* painel = WindowManager::currentWindow()
                       ->gameObject()
                       ->GetComponentInChildren<Kovalto::Invites::IndicationPainelInvite>();
    ASSERT_TRUE(RunUntil([&] { return !painel->isRequesting(); }));
    Frames(2);
    ASSERT_TRUE(Press("Resgatar R$ 5,00")) << Screen();
    RunFor(1);
    auto* w = WindowManager::currentWindow();
    ASSERT_TRUE(w && w->NameWindow() == "PixFormModal");
    auto* form = w->gameObject()->GetComponentInChildren<Kovalto::CashOut::PixTradeForm>();
    EXPECT_EQ(form->valueToTrade, 5.0f);
    // The form takes the ten indications that R$ 5,00 costs, not the 19 available; the other nine
    // stay pending.
    EXPECT_EQ(form->pending_indications, 10);
    EXPECT_EQ(form->typePix, Kovalto::CashOut::TypePix::Indication);
    ASSERT_TRUE(Type("Name", "Ana Souza"));
    ASSERT_TRUE(Type("Email", "ana@exemplo.com"));
    ASSERT_TRUE(Type("Cep", "01001000"));
    ASSERT_TRUE(Type("State", "São Paulo"));
    ASSERT_TRUE(Type("Phone", "11912345678"));
    w->gameObject()->GetComponentInChildren<engine::Dropdown>()->SetValue(2);
    Frames(1);
    ASSERT_TRUE(Type("Key", "11912345678"));
    ASSERT_TRUE(Press("Enviar"));
    // The count moves from 0 to 10 after the form is sent, which is what keeps the same
    // indications from being paid twice.
    ASSERT_TRUE(RunUntil(
        [&] { return Server("user_invited_by_code/" + std::string(kOwn) + "/invites_count") == 10; }));
    auto requests = Server("pix_by_indication/" + uid);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.begin().value()["transferred_money"], "R$ 5,00");
}

TEST_F(InviteFlowTest, ReachingLevelTenMarksTheIndicationValidOnce) {
    // The friend's entry under the inviter starts as not valid. Together with the local
    // invited_by_code set next, it tells the component which record to update.
    ASSERT_TRUE(services->ServerSet("user_invited_by_code/" + std::string(kInviter) + "/users_invited/" + uid,
                                    {{"id", uid}, {"is_invited", false}, {"created_at", 1}}));
    Player::current->invited_by_code = kInviter;
    engine::GameObject::Create("Invited")->AddComponent<Kovalto::Invites::UpdateInvited>();
    Frames(2);
    // Level 9 is one short of the threshold, so the server flag must still be false after a
    // second.
    Player::current->SetLastLevelDB(9);
    RunFor(1);
    EXPECT_EQ(Server("players/" + uid + "/is_invited"), false);
    size_t writes = 0;
    Player::current->SetLastLevelDB(10);
    // The local flag changes within the call itself, while the inviter's record follows later and
    // has to be waited for.
    EXPECT_TRUE(Player::current->is_invited);
    ASSERT_TRUE(RunUntil([&] {
        return Server("user_invited_by_code/" + std::string(kInviter) + "/users_invited/" + uid +
                      "/is_invited") == true;
    }));
    EXPECT_EQ(Server("players/" + uid + "/is_invited"), true);
    // Later levels change nothing: the flag is written once.
    ASSERT_TRUE(services->ServerSet("players/" + uid + "/is_invited", false));
    // The server flag was set back to false behind the app's back, so a repeated write at level 11
    // would turn it true again and be noticed.
    Player::current->SetLastLevelDB(11);
    RunFor(1);
    EXPECT_EQ(Server("players/" + uid + "/is_invited"), false);
    (void)writes;
}

TEST_F(InviteFlowTest, CopyAndShareCarryTheCodeAndTheShortLink) {
    GiveOwnCode();
    OpenModal(1);
    ASSERT_TRUE(RunUntil([&] { return Shows(kOwn); })) << Screen();
    ASSERT_TRUE(Press("Copiar código"));
    EXPECT_TRUE(Shows("Código copiado!")) << Screen();
    // The confirmation appears right after the press, but the text reaches the clipboard later, so
    // the wait is on the clipboard.
    ASSERT_TRUE(RunUntil([&] { return !engine::Application::clipboard.empty(); }));
    const std::string text = engine::Application::clipboard;
    EXPECT_NE(text.find("Use meu código de convite: " + std::string(kOwn)), std::string::npos) << text;
    EXPECT_NE(text.find("https://play.google.com/store/apps/details?id=" + engine::Application::identifier),
              std::string::npos);
    const auto shortAt = text.find("https://mirel.page.link/");
    // Everything from this position to the end is resolved as the link, so the short link has to
    // be the last thing in the text.
    ASSERT_NE(shortAt, std::string::npos) << text;
    // The short link opens the player's invite link.
    EXPECT_EQ(services->deepLinks()->Resolve(text.substr(shortAt)), kSite + std::string(kOwn));

    ASSERT_TRUE(Press("Compartilhar no WhatsApp"));
    ASSERT_TRUE(RunUntil([&] { return !engine::Application::openedUrls.empty(); }));
    const std::string url = engine::Application::openedUrls.back();
    // rfind with position 0 tests for a prefix. The checks below make sure the rest is URL-encoded
    // too: no raw space or line break, with %0A standing for the latter.
    EXPECT_EQ(url.rfind("https://api.whatsapp.com/send?text=Venha%20jogar%20Mirel", 0), 0u) << url;
    EXPECT_EQ(url.find(' '), std::string::npos);
    EXPECT_EQ(url.find('\n'), std::string::npos);
    EXPECT_NE(url.find("%0A"), std::string::npos);
    RunFor(1);
    EXPECT_FALSE(Modal());

    // No short link to be had: the text goes with an empty one.
    ASSERT_TRUE(services->deepLinks()->SetMode(platform::ShortLinkMode::Error));
    // Emptied so that the wait below sees the new copy and not the text left from the first one.
    engine::Application::clipboard.clear();
    OpenModal(1);
    ASSERT_TRUE(Press("Copiar código"));
    ASSERT_TRUE(RunUntil([&] { return !engine::Application::clipboard.empty(); }));
    EXPECT_EQ(engine::Application::clipboard.find("page.link"), std::string::npos);
    // Eleven characters are the ten-digit code plus a line break: where the link would follow, the
    // text simply ends.
    EXPECT_EQ(engine::Application::clipboard.substr(engine::Application::clipboard.size() - 11),
              kOwn + std::string("\n"));
}

TEST_F(InviteFlowTest, TheSharePanelMakesACodeForAPlayerWithoutOne) {
    ASSERT_TRUE(Player::current->invited_code.empty());
    OpenModal(1);
    // Opening the share page is enough to create a code for a player who has none; no button is
    // pressed.
    ASSERT_TRUE(RunUntil([&] { return !Player::current->invited_code.empty(); }));
    const std::string code = Player::current->invited_code;
    EXPECT_EQ(code.size(), 10u);
    // The server must map the new code back to this player, otherwise nobody could redeem it.
    EXPECT_EQ(Server("players_invite_code/" + code), uid);
    Frames(2);
    EXPECT_TRUE(Shows(code));
}

// Device A makes its code, device B enters it and plays past level 9, and A sees one valid
// indication: two phones, one after the other, on one server folder.
TEST_F(InviteFlowTest, TwoDevicesEndToEnd) {
    // Remembered so that the test can return to the first phone after playing on the second.
    const std::string deviceA = deviceDir;
    OpenModal(1);
    ASSERT_TRUE(RunUntil([&] { return !Player::current->invited_code.empty(); }));
    const std::string codeA = Player::current->invited_code;
    const std::string uidA = uid;

    // A fresh device folder followed by a restart acts as a second phone: a new player is signed
    // in while the server data stays the same.
    deviceDir = TempDir("deviceB");
    RestartApp();
    ASSERT_NE(Player::current->id, uidA);
    // Later server paths must point at device B's player, hence the new assignment after the
    // restart.
    uid = Player::current->id;
    OpenModal(5);
    ASSERT_TRUE(Type("Code", codeA));
    Frames(2);
    ASSERT_TRUE(Press("Enviar"));
    ASSERT_TRUE(RunUntil([&] { return !Indicated(codeA).is_null(); }));
    WindowManager::CloseWindow();
    // The component has to exist before the levels are reached, since it reacts to them. Level 10
    // in the loop below makes the indication valid.
    engine::GameObject::Create("Invited")->AddComponent<Kovalto::Invites::UpdateInvited>();
    Frames(2);
    for (int level = 1; level <= 10; ++level)
        Player::current->SetLastLevelDB(level);
    ASSERT_TRUE(RunUntil([&] {
        return Server("user_invited_by_code/" + codeA + "/users_invited/" + uid + "/is_invited") == true;
    }));

    deviceDir = deviceA;
    RestartApp();
    // Going back to the first folder restores the first player. Without that, the panel would show
    // the indications of someone else.
    ASSERT_EQ(Player::current->id, uidA);
    uid = uidA;
    OpenModal(2);
    auto* painel = WindowManager::currentWindow()
                       ->gameObject()
                       ->GetComponentInChildren<Kovalto::Invites::IndicationPainelInvite>();
    ASSERT_TRUE(RunUntil([&] { return !painel->isRequesting(); }));
    Frames(2);
    // One valid friend out of the ten needed for a payout, so nine remain.
    EXPECT_EQ(painel->indicationStatus.pending_indications, 1);
    EXPECT_TRUE(Shows("Indicações restantes: 9")) << Screen();
}

} // namespace
