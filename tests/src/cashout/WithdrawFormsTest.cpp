/*
 * Exercises the withdrawal form against two backends that differ in window, paths and balance
 * field, running each test once for both. Opening the form requests the balance, and the confirm
 * button stays disabled until a usable one arrives. The amount is not typed by the player: the
 * form sends the balance it was given. The tests compare what is shown with the recorded query,
 * then check which windows remain after a refusal, a success or an error.
 */
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Dropdown.h"
#include "platform/remoteconfig/EmbeddedRemoteConfig.h"
#include "src/cashout/PixBalanceWithdrawForm.h"
#include "src/remote/ParamRemote.h"
#include "src/storage/MirelData.h"
#include "src/ui/Loading.h"
#include "src/ui/WindowManager.h"
#include "tests/support/LoopbackBackendTest.h"

namespace {

using Kovalto::CashOut::PixBalanceWithdrawForm;
using Kovalto::Manager::WindowManager;

// What sets one withdrawal apart from the other. balanceField is the JSON key of the amount and
// also the suffix of the test names, so it must be unique and hold only characters that GoogleTest
// allows there.
struct Kind {
    const char* window;
    const char* balancePath;
    const char* withdrawPath;
    const char* balanceField;
};
const Kind kCheckIn{"CheckInWithdrawModal", "/api/checkin/balance", "/api/checkin/withdraw", "balance"};
const Kind kWatch{"WatchAndEarnWithdrawModal", "/api/watch/balance", "/api/watch/withdraw", "rewardsBalance"};

class WithdrawFormsTest : public mirel::test::LoopbackBackendTest,
                          public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override {
        LoopbackBackendTest::SetUp();
        // The remote templates the withdrawal requests are built from, as shipped.
        auto d = Kovalto::RemoteConfigDefaults::FromJson(
            *engine::Resources::LoadJson(Kovalto::RemoteConfigDefaults::kPath));
        std::map<std::string, nlohmann::json> defaults;
        for (auto& p : d.paramRemoteStrings)
            defaults[p.key] = p.value;
        cloud().remoteConfig()->SetDefaultsAsync(std::move(defaults), nullptr);
        Frames(2);
    }
    const Kind& kind() const { return GetParam(); }
    // The amount is pasted in as a bare JSON number, so -1, 1e12 or 0.30000001 reach the form
    // without being rounded or reformatted by the test.
    void ReplyBalance(const std::string& amount, bool success = true, int status = 200) {
        Reply(kind().balancePath,
              std::string(R"({"success":)") + (success ? "true" : "false") + R"(,")" + kind().balanceField +
                  R"(":)" + amount + "}",
              status);
    }
    // Opens the form over a screen, as the cash-out modal does, and waits for the balance.
    PixBalanceWithdrawForm* Open() {
        // This lower window matters to the success case, where both it and the form have to close.
        WindowManager::SetWindow(Kovalto::Tag::LocalizeTag("API"), "TradePointsModal", true, false);
        Frames(2);
        auto* w = WindowManager::SetWindow(Kovalto::Tag::LocalizeTag("API"), kind().window, false, false);
        if (!w) return nullptr;
        auto* form = w->gameObject()->GetComponentInChildren<PixBalanceWithdrawForm>();
        Frames(1);
        // Checked before waiting for the reply, because afterwards the button may rightly be
        // enabled.
        EXPECT_FALSE(form->confirmButton->interactable) << "nothing to send before the balance arrived";
        EXPECT_TRUE(RunUntil([] { return !Kovalto::Loading::isShowing(); }));
        Frames(2);
        return form;
    }
    void Fill() {
        ASSERT_TRUE(Type("Name", "Ana Souza"));
        ASSERT_TRUE(Type("Email", "ana@exemplo.com"));
        ASSERT_TRUE(Type("Phone", "11912345678"));
        // Option 1 is the one sent as key_type Email, so the key typed below is an email address.
        // Changing one means changing the other.
        WindowManager::currentWindow()->gameObject()->GetComponentInChildren<engine::Dropdown>()->SetValue(1);
        ASSERT_TRUE(Type("Key", "ana@exemplo.com"));
    }
    static std::string Current() {
        auto* w = WindowManager::currentWindow();
        return w ? w->NameWindow() : "";
    }
    // Reports a timeout to the caller instead of asserting, because an ASSERT in a helper would
    // leave only the helper. The extra frames let the result dialog appear before the test looks
    // for it.
    bool Answered() {
        bool ok = RunUntil([] { return !Kovalto::Loading::isShowing(); });
        Frames(30);
        return ok;
    }
};

TEST_P(WithdrawFormsTest, TheBalanceShownIsTheAmountSentAndTheBackendsStatusIsShown) {
    ReplyBalance("7.5");
    auto* form = Open();
    ASSERT_TRUE(form);
    EXPECT_TRUE(Shows("Sacar\n")) << Screen();
    EXPECT_EQ(form->balanceTMP->text, "Sacar\nR$ 7,50");
    EXPECT_TRUE(form->confirmButton->interactable);
    Fill();
    Reply(kind().withdrawPath, R"({"success":false,"status":"Você precisa ter no mínimo R$ 5,00."})");
    ASSERT_TRUE(Press("Enviar"));
    // The second press must be refused while the first request is pending; the count below
    // confirms that only one was sent.
    EXPECT_FALSE(Press("Enviar")) << "one request at a time";
    ASSERT_TRUE(Answered());
    EXPECT_EQ(Requests(kind().withdrawPath), 1u);
    auto query = LastQuery(kind().withdrawPath);
    EXPECT_EQ(query["value"], "7.50");
    EXPECT_EQ(query["key_type"], "Email");
    EXPECT_EQ(query["key"], "ana@exemplo.com");
    EXPECT_EQ(query["phone"], "(11) 91234-5678");
    EXPECT_TRUE(Shows("Falha!")) << Screen();
    EXPECT_TRUE(Shows("Você precisa ter no mínimo R$ 5,00.")) << Screen();
    ASSERT_TRUE(Press("OK"));
    Frames(30);
    EXPECT_EQ(Current(), kind().window) << "the form stays to be corrected";

    // The form is sent again without being refilled, so the refusal must have left its entries in
    // place.
    Reply(kind().withdrawPath, R"({"success":true,"status":"Saque solicitado!"})");
    ASSERT_TRUE(Press("Enviar"));
    ASSERT_TRUE(Answered());
    EXPECT_TRUE(Shows("Sucesso!")) << Screen();
    EXPECT_TRUE(Shows("Saque solicitado!"));
    ASSERT_TRUE(Press("OK"));
    Frames(60);
    EXPECT_EQ(Current(), "") << "the form and the screen it was opened from close";

    // A server error has its own header and text, since the empty body offers no status to show.
    Reply(kind().withdrawPath, R"({})", 500);
    ReplyBalance("7.5");
    Open();
    Fill();
    ASSERT_TRUE(Press("Enviar"));
    ASSERT_TRUE(Answered());
    EXPECT_TRUE(Shows("Erro no servidor!")) << Screen();
    EXPECT_TRUE(Shows("Ocorreu um erro! Tente novamente mais tarde."));
    // The count covers the whole test: one refused, one accepted and one failed request.
    EXPECT_EQ(Requests(kind().withdrawPath), 3u) << "nothing retries by itself";
}

TEST_P(WithdrawFormsTest, TheCentsShownAreTheCentsSent) {
    // Display and request must agree to the cent, with a comma on screen and a dot in the query.
    // 1234.565 becomes 1234.56 in both, without a thousands separator, and 0.30000001 becomes
    // 0.30. A zero balance can be sent too, leaving the refusal to the backend.
    for (auto [balance, shown, sent] :
         {std::tuple{"0", "R$ 0,00", "0.00"}, std::tuple{"12.5", "R$ 12,50", "12.50"},
          std::tuple{"0.30000001", "R$ 0,30", "0.30"}, std::tuple{"1234.565", "R$ 1234,56", "1234.56"}}) {
        SCOPED_TRACE(balance);
        ReplyBalance(balance);
        auto* form = Open();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->balanceTMP->text, std::string("Sacar\n") + shown);
        Fill();
        Reply(kind().withdrawPath, R"({"success":false,"status":"Não"})");
        ASSERT_TRUE(Press("Enviar"));
        ASSERT_TRUE(Answered());
        EXPECT_EQ(LastQuery(kind().withdrawPath)["value"], sent);
        ASSERT_TRUE(Press("OK"));
        // A refusal keeps the form open, so each round closes the windows itself before the next
        // balance is requested.
        WindowManager::CloseActiveWindows();
        Frames(30);
    }
}

TEST_P(WithdrawFormsTest, ABalanceThatCannotBeHadClosesTheForm) {
    struct Case {
        std::string amount;
        bool success;
        int status;
        const char* header;
    };
    // A refusal and a server error carry amounts that would pass on their own, so the flag and the
    // HTTP status must be checked as well as the number. The last two report success with an
    // amount out of range, one negative and one too large.
    for (const Case& c : {Case{"7.5", false, 200, "Erro!"}, Case{"0", true, 500, "Erro no servidor!"},
                          Case{"-1", true, 200, "Erro!"}, Case{"1e12", true, 200, "Erro!"}}) {
        SCOPED_TRACE(c.amount + " " + c.header);
        ReplyBalance(c.amount, c.success, c.status);
        auto* form = Open();
        ASSERT_TRUE(form);
        EXPECT_FALSE(form->balanceArrived());
        EXPECT_FALSE(form->confirmButton->interactable);
        EXPECT_TRUE(Shows(c.header)) << Screen();
        ASSERT_TRUE(Press("OK"));
        Frames(60);
        EXPECT_NE(Current(), kind().window);
        // No withdrawal may go out in any round; the count is not reset between them.
        EXPECT_EQ(Requests(kind().withdrawPath), 0u);
        WindowManager::CloseActiveWindows();
        Frames(30);
    }
    EXPECT_TRUE(log.Contains("The backend's balance is not usable"));
}

// Each test is named after its balance field, ending in balance or rewardsBalance, so a failure
// shows which backend it concerns.
INSTANTIATE_TEST_SUITE_P(Balances, WithdrawFormsTest, ::testing::Values(kCheckIn, kWatch),
                         [](const auto& info) { return std::string(info.param.balanceField); });

} // namespace
