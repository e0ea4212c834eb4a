/*
 * Tests cashing out points from the offer list to the stored request, driving the real windows by
 * typing into fields and pressing buttons against a loopback backend. The chosen offer is shared
 * state that a form is compared with when it is confirmed. A Pix request is written to the
 * database together with its debit, while a PayPal transfer goes to the HTTP backend first and is
 * debited once that accepts. After a test that passed, the balance, the statement and the stored
 * requests are audited against each other.
 */
#include "engine/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/ScreenDump.h"
#include "src/cashout/AmountPointsPainel.h"
#include "src/cashout/PayPalForm.h"
#include "src/cashout/PixTradeForm.h"
#include "src/cashout/TradePointsData.h"
#include "src/cashout/UserTransferData.h"
#include "src/database/LedgerAudit.h"
#include "src/database/Player.h"
#include "src/events/KovaltoEvents.h"
#include "src/storage/MirelData.h"
#include "src/ui/Loading.h"
#include "src/ui/ModalManager.h"
#include "src/ui/WindowManager.h"
#include "tests/support/LoopbackBackendTest.h"

namespace {

using Kovalto::CashOut::AmountMoney;
using Kovalto::CashOut::AmountPointsPainel;
using Kovalto::CashOut::PayPalForm;
using Kovalto::CashOut::PixTradeForm;
using Kovalto::CashOut::TradePointsData;
using Kovalto::CashOut::UserTransferData;
using Kovalto::Data::MirelData;
using Kovalto::DataBase::ExtractData;
using Kovalto::DataBase::Player;
using Kovalto::Manager::WindowManager;
using Countries = CountrySystem::CountryManager::Countries;
using nlohmann::json;

constexpr const char* kPayPal = "/api/cashout/paypal";
constexpr const char* kGain = "/api/points/gain";

class CashOutTest : public mirel::test::LoopbackBackendTest {
protected:
    void SetUp() override {
        LoopbackBackendTest::SetUp();
        MirelData::IsRegister(true);
        MirelData::currentCountryCode(Countries::BR);
        // 1200 points pay for the first offer of 1000 but for none of the others, and leave 200
        // after a trade.
        Player::current->SetPointsDB(1200, "level_bonus", "");
        uid = Player::current->id;
        // The write reaches the server some frames later. Waiting here makes sure that a test
        // starts with both sides at 1200.
        ASSERT_TRUE(RunUntil([&] { return Server("players/" + uid + "/mirel_points") == 1200; }));
    }
    void TearDown() override {
        // After a failure the data may be left halfway, and an audit would only add noise. It runs
        // before the base teardown, while the services it reads are still there.
        if (!HasFailure()) {
            EXPECT_EQ(Audit(), std::vector<std::string>{});
        }
        LoopbackBackendTest::TearDown();
    }
    // Reads the server's copy, so that a value merely held on the client cannot satisfy an
    // assertion.
    json Server(const std::string& path) const { return services->ServerGet(path); }
    // Ana's PayPal form, with the phone written as given.
    static bool FillPayPalForm(const std::string& phone) {
        // The chain stops at the first field that cannot be typed into and returns false, so the
        // caller's ASSERT catches it.
        return Type("Name", "Ana Souza") && Type("PayPalEmail", "ana.pp@exemplo.com") &&
               Type("Email", "ana@exemplo.com") && Type("Country", "Brasil") && Type("Cep", "01001-000") &&
               Type("State", "SP") && Type("Phone", phone);
    }
    // Returns one text per mismatch between the player record, the statement and the Pix requests;
    // an empty list means that they agree.
    std::vector<std::string> Audit() const {
        return Kovalto::DataBase::LedgerAudit::Check(Server("players/" + uid),
                                                     Server("extract_points/" + uid + "/data_extract"),
                                                     Server("pix_for_trade_points/" + uid));
    }
    static std::string Current() {
        auto* w = WindowManager::currentWindow();
        // With no window open the name is empty, so comparisons simply fail and nothing is read
        // through null.
        return w ? w->NameWindow() : "";
    }
    // The cash-out modal on its amount page.
    AmountPointsPainel* OpenAmounts() {
        WindowManager::SetWindow(Kovalto::Tag::LocalizeTag("API"), "TradePointsModal", true, false);
        Frames(2);
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        // Callers test the returned pointer instead.
        EXPECT_TRUE(Press("Trocar pontos"));
        Frames(2);
        auto* w = WindowManager::currentWindow();
        return w ? w->gameObject()->GetComponentInChildren<AmountPointsPainel>() : nullptr;
    }
    // Chooses the first offer (1000 points, R$ 10) and the payment method.
    void ChooseOfferAndPay(const std::string& method) {
        auto* amounts = OpenAmounts();
        // A failed ASSERT in here leaves only this helper; the test that called it carries on with
        // its next line.
        ASSERT_TRUE(amounts);
        ASSERT_TRUE(
            amounts->table->GetRow(0)->gameObject()->GetComponentInChildren<engine::Button>()->Press());
        Frames(2);
        ASSERT_TRUE(Press(method)) << Screen();
        Frames(2);
    }
    // Null when no window is open or when the current one does not contain that form.
    template <class Form> static Form* OpenForm() {
        auto* w = WindowManager::currentWindow();
        return w ? w->gameObject()->GetComponentInChildren<Form>() : nullptr;
    }
    void FillPix() {
        ASSERT_TRUE(Type("Name", "Ana Souza"));
        ASSERT_TRUE(Type("Email", "ana@exemplo.com"));
        ASSERT_TRUE(Type("Cep", "01001000"));
        ASSERT_TRUE(Type("State", "São Paulo"));
        ASSERT_TRUE(Type("Phone", "11912345678"));
        // The kind has to be chosen before the key is typed: every kind has a key field of its
        // own, and typing first would fill the one for CPF or CNPJ, which is the starting choice.
        ChooseKeyKind(2); // Celular
        ASSERT_TRUE(Type("Key", "11912345678"));
    }
    void ChooseKeyKind(int kind) {
        auto* w = WindowManager::currentWindow();
        ASSERT_TRUE(w);
        w->gameObject()->GetComponentInChildren<engine::Dropdown>()->SetValue(kind);
        Frames(1);
    }
    // Picks the statement entries whose key starts with the prefix. The entries are copied, so the
    // result stays valid when the statement changes afterwards.
    std::vector<std::pair<std::string, ExtractData>> Debits(const std::string& prefix) const {
        std::vector<std::pair<std::string, ExtractData>> out;
        for (auto& [key, entry] : Player::current->GetExtractPoints().data_extract)
            if (key.rfind(prefix, 0) == 0) out.emplace_back(key, entry);
        return out;
    }
    // True once the loading overlay is down, which tells that an answer came and not that it was a
    // good one. If the overlay was not up at all, it is true at once.
    bool Settled() {
        return RunUntil([] { return !Kovalto::Loading::isShowing(); });
    }
    std::string uid;
};

TEST_F(CashOutTest, TheOffersAreTheCountrysListWithRowsLockedByPoints) {
    auto* amounts = OpenAmounts();
    ASSERT_TRUE(amounts);
    ASSERT_EQ(amounts->table->RowCount(), 3);
    EXPECT_EQ(amounts->table->GetRow(0)->GetText(0)->text, "R$ 10,00");
    EXPECT_EQ(amounts->table->GetRow(0)->GetText(1)->text, "1000");
    std::vector<bool> open;
    for (int i = 0; i < 3; ++i)
        open.push_back(
            amounts->table->GetRow(i)->gameObject()->GetComponentInChildren<engine::Button>()->interactable);
    // 1200 points cover the 1000 of the first row but not the higher rows, whose buttons stay
    // locked.
    EXPECT_EQ(open, (std::vector<bool>{true, false, false}));

    // The United States has a list of its own; Argentina gets the same first offer as Brazil.
    for (auto [country, first] : {std::pair{Countries::US, "US$ 5"}, std::pair{Countries::AR, "R$ 10,00"}}) {
        // The offers are read when the modal opens, so the old one is closed, with frames to
        // finish, before the country changes.
        WindowManager::CloseActiveWindows();
        Frames(30);
        MirelData::currentCountryCode(country);
        auto* other = OpenAmounts();
        ASSERT_TRUE(other);
        EXPECT_EQ(other->table->GetRow(0)->GetText(0)->text, first);
    }
}

TEST_F(CashOutTest, APixTradeStoresTheRequestWithItsDebitOnceAndTheStatementShowsIt) {
    int exchanges = 0;
    // The handler counts instead of setting a flag, so that an event raised twice would be
    // noticed.
    Kovalto::KovaltoEvents::OnExchangePointsForMoney.Subscribe([&](const auto& e) {
        ++exchanges;
        EXPECT_EQ(e->pointsToTrade, 1000);
    });
    ChooseOfferAndPay("Pix");
    ASSERT_EQ(Current(), "PixFormModal");
    FillPix();
    auto* form = OpenForm<PixTradeForm>();
    ASSERT_TRUE(form);
    // Both amounts come from the chosen offer: R$ 10 for 1000 points.
    EXPECT_EQ(form->valueToTrade, 10);
    EXPECT_EQ(form->coinsToTrade, 1000);
    ASSERT_TRUE(Press("Enviar")) << Screen();
    EXPECT_FALSE(Press("Enviar")) << "the confirm button waits for the answer";
    // Goes past the disabled button straight to the handler, which has to refuse by itself while a
    // request is running. Otherwise two requests and two debits would be stored.
    form->SendMenssageEventButton(); // and a second send by any other way is ignored
    ASSERT_TRUE(Settled());
    Frames(30);

    json requests = Server("pix_for_trade_points/" + uid);
    ASSERT_EQ(requests.size(), 1u) << requests.dump();
    // The entry sits under a key the test does not know, so the first and only child is taken.
    json request = requests.begin().value();
    EXPECT_EQ(request["keyType"], "PhoneNumber");
    // Typed as 11912345678: the request stores the formatted number and not the bare digits.
    EXPECT_EQ(request["key"], "(11) 91234-5678");
    EXPECT_EQ(request["transferred_money"], "R$ 10,00");
    EXPECT_EQ(request["status"], "pending");
    // The moment of writing cannot be foreseen, so only the kind of value is checked.
    EXPECT_TRUE(request["created_at"].is_number_integer());
    EXPECT_EQ(request["name"], "Ana Souza");
    auto debits = Debits("pix_transfer_");
    ASSERT_EQ(debits.size(), 1u);
    EXPECT_EQ(debits[0].second.point_received, -1000);
    EXPECT_EQ(debits[0].second.desc, "Transferência Pix");
    // 1200 - 1000 = 200, read from the server, so the debit was applied there exactly once.
    EXPECT_EQ(Server("players/" + uid + "/mirel_points"), 200);
    EXPECT_TRUE(Shows("Sua solicitação de Pix foi enviada!")) << Screen();
    EXPECT_NE(Current(), "PixFormModal");
    EXPECT_EQ(exchanges, 1);

    // The popup is dismissed first, with frames to close, before the statement window is opened.
    ASSERT_TRUE(Press("OK"));
    Frames(30);
    WindowManager::SetWindow(Kovalto::Tag::LocalizeTag("API"), "ExtractPointsWindow", true, false);
    ASSERT_TRUE(RunUntil([] { return Shows("Transferência Pix"); })) << Screen();
    EXPECT_TRUE(Shows("<color=red>-1000</color>")) << Screen();
}

TEST_F(CashOutTest, AFailingDatabaseShowsThePixFailureAndDebitsNothing) {
    ChooseOfferAndPay("Pix");
    FillPix();
    // Armed right before sending, since it makes just the next operation fail; the second attempt
    // further down then goes through.
    cloud().FailNextOperation("Permission denied");
    ASSERT_TRUE(Press("Enviar"));
    ASSERT_TRUE(Settled());
    Frames(30);
    EXPECT_TRUE(Shows("Não foi possível enviar sua solicitação de Pix.")) << Screen();
    EXPECT_TRUE(Debits("pix_transfer_").empty());
    EXPECT_EQ(Player::current->GetPoints(), 1200);
    // Request and debit stand or fall together: nothing was stored under the node, and the points
    // are still 1200.
    EXPECT_TRUE(Server("pix_for_trade_points").is_null());
    EXPECT_EQ(Current(), "PixFormModal") << "the form stays for another try";
    ASSERT_TRUE(Press("OK"));
    Frames(30);
    // The button was locked during the first attempt, so a failed answer has to unlock it as well
    // as a good one.
    ASSERT_TRUE(Press("Enviar")) << "the button is back once the answer came";
    ASSERT_TRUE(Settled());
    Frames(30);
    EXPECT_EQ(Server("pix_for_trade_points/" + uid).size(), 1u);
}

TEST_F(CashOutTest, OnlyTheKeyFieldOfTheChosenKindIsReadAndChecked) {
    ChooseOfferAndPay("Pix");
    auto* form = OpenForm<PixTradeForm>();
    ASSERT_TRUE(form);
    // Five fixed fields (name, e-mail, postcode, state and phone) plus one key field. Choosing
    // another kind swaps the sixth and must not append to the list, or the hidden field would
    // still be checked.
    ASSERT_EQ(form->regexInputFields.size(), 6u);
    EXPECT_EQ(form->regexInputFields[5], form->dropdownOptions[0]);
    ASSERT_TRUE(Type("Key", "123")); // not a CPF
    EXPECT_TRUE(Shows("Digite um CPF ou CNPJ válido.")) << Screen();
    ChooseKeyKind(3);
    EXPECT_EQ(form->keyPix, Kovalto::Networking::KeyType::RandomKey);
    ASSERT_EQ(form->regexInputFields.size(), 6u);
    EXPECT_EQ(form->regexInputFields[5], form->dropdownOptions[3]);
    EXPECT_EQ(form->currentKeyPix, form->dropdownOptions[3]);
    EXPECT_FALSE(form->dropdownOptions[0]->gameObject()->activeSelf());
    // The message belonged to the field that is now hidden, and it must go with it.
    EXPECT_FALSE(Shows("Digite um CPF ou CNPJ válido."));
    // The fields for all kinds answer to the name "Key"; typing reaches the one that is active.
    ASSERT_TRUE(Type("Key", "not-a-key"));
    EXPECT_TRUE(Shows("Digite uma chave aleatória válida.")) << Screen();
    ASSERT_TRUE(Type("Key", "123e4567-e89b-12d3-a456-426614174000"));
    EXPECT_TRUE(form->dropdownOptions[3]->IsValidade());
}

TEST_F(CashOutTest, ConfirmWithoutAChosenOfferShowsTheErrorPopupAndSendsNothing) {
    // Opening the form directly skips the offer page, so no offer has been chosen.
    WindowManager::SetWindow(Kovalto::Tag::LocalizeTag("API"), "PixFormModal", true, false);
    Frames(2);
    FillPix();
    ASSERT_FALSE(TradePointsData::chosenAmountMoney());
    ASSERT_TRUE(Press("Enviar"));
    Frames(30);
    EXPECT_TRUE(Shows("Ocorreu um erro. Verifique sua conexão")) << Screen();
    EXPECT_TRUE(Server("pix_for_trade_points").is_null());
    EXPECT_EQ(Player::current->GetPoints(), 1200);

    // A form whose amounts are not the chosen offer is refused the same way.
    TradePointsData::chosenAmountMoney() = AmountMoney{1000, 10, "{0:C}"};
    // The chosen offer is 1000 points for 10, while the form is set to 5000 for 50. Confirming
    // compares the two, so an amount that did not come from the list is not sent.
    OpenForm<PixTradeForm>()->SetPixToTrade(AmountMoney{5000, 50, "{0:C}"});
    ASSERT_TRUE(Press("OK"));
    Frames(30);
    ASSERT_TRUE(Press("Enviar"));
    Frames(30);
    EXPECT_TRUE(Server("pix_for_trade_points").is_null());
}

TEST_F(CashOutTest, AnIndicationPayoutRedeemsTenAndCannotBePaidTwice) {
    Player::current->invited_code = "9876543210";
    json invited = json::object();
    // Thirteen accepted invitations: one payout uses ten and leaves three, too few for a second.
    for (int i = 0; i < 13; ++i)
        invited["friend" + std::to_string(i)] =
            json{{"id", "friend" + std::to_string(i)}, {"is_invited", true}};
    ASSERT_TRUE(cloud().ServerSet("user_invited_by_code/9876543210", json{{"users_invited", invited}}));
    auto pay = [&] {
        WindowManager::SetWindow(Kovalto::Tag::LocalizeTag("API"), "PixFormModal", true, false);
        Frames(2);
        // Set by hand to 5 in money for ten invitations, as a form opened earlier would still have
        // it, whatever the server holds by now.
        OpenForm<PixTradeForm>()->SetPixToTradeIndication(5, 10);
        FillPix();
        ASSERT_TRUE(Press("Enviar"));
        ASSERT_TRUE(Settled());
        Frames(30);
    };
    pay();
    json requests = Server("pix_by_indication/" + uid);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.begin().value()["transferred_money"], "R$ 5,00");
    // The count records how many invitations have been redeemed, not how many there are.
    EXPECT_EQ(Server("user_invited_by_code/9876543210/invites_count"), 10);
    EXPECT_TRUE(Shows("Sua solicitação de Pix foi enviada!")) << Screen();
    ASSERT_TRUE(Press("OK"));
    Frames(30);

    std::optional<Kovalto::DataBase::ServerResult<Kovalto::Networking::IndicationStatus>> status;
    Player::current->GetInviteStatusDB([&](const auto& r) { status = r; });
    ASSERT_TRUE(RunUntil([&] { return status.has_value(); }));
    // 13 - 10 = 3 are left, which is below the ten a payout takes.
    EXPECT_EQ(status->result.pending_indications, 3);
    EXPECT_FALSE(status->result.is_avaliable());

    // A form opened before the payout still offers the same ten: the status read at confirm refuses it.
    pay();
    EXPECT_TRUE(Shows("Não foi possível enviar sua solicitação de Pix.")) << Screen();
    // Still one request and still ten redeemed: the refused attempt changed neither of them.
    EXPECT_EQ(Server("pix_by_indication/" + uid).size(), 1u);
    EXPECT_EQ(Server("user_invited_by_code/9876543210/invites_count"), 10);
}

TEST_F(CashOutTest, APayPalTransferIsDebitedOnceTheBackendAcceptsAndItsDataIsOfferedNextTime) {
    Reply(kPayPal, R"({"success":true,"points":200})");
    Reply(kGain, R"({"success":true,"points":-1000})");
    // This local balance is kept apart from the player's own, which the setup filled, so it is
    // brought to 1200 too; both have to end at 200.
    MirelData::MirelPoints(1200);
    ChooseOfferAndPay("PayPal");
    ASSERT_EQ(Current(), "PayPalFormModal");
    auto* form = OpenForm<PayPalForm>();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isNational);
    ASSERT_TRUE(FillPayPalForm("+55 11 91234-5678"));
    ASSERT_TRUE(Press("Enviar"));
    EXPECT_FALSE(Press("Enviar"));
    ASSERT_TRUE(Settled());
    // The debit is reported to the backend in a request of its own, which can still be under way
    // when the overlay goes down, so it is waited for separately.
    ASSERT_TRUE(RunUntil([&] { return Requests(kGain) == 1; }));
    Frames(30);
    EXPECT_EQ(Requests(kPayPal), 1u);
    auto debits = Debits("paypal_transfer_");
    ASSERT_EQ(debits.size(), 1u);
    EXPECT_EQ(debits[0].second.point_received, -1000);
    EXPECT_EQ(debits[0].second.desc, "Transferência PayPal");
    auto gain = LastQuery(kGain);
    // The report carries the key of the statement entry, which ties the two records of the same
    // debit together.
    EXPECT_EQ(gain["type_event"], debits[0].first);
    EXPECT_EQ(gain["points"], "-1000");
    EXPECT_EQ(MirelData::MirelPoints(), 200);
    EXPECT_EQ(Player::current->GetPoints(), 200);
    EXPECT_TRUE(Shows("Sua solicitação de transferência pelo PayPal foi enviada!")) << Screen();
    ASSERT_TRUE(MirelData::PayPalUser<Kovalto::Networking::PayPalUser>());
    ASSERT_TRUE(Press("OK"));
    Frames(30);

    // Next time the stored data is offered; yes fills the form.
    Player::current->SetPointsDB(1000, "level_more", "");
    // The 1000 points just granted open the first offer again; the 200 left over would not have
    // been enough.
    ChooseOfferAndPay("PayPal");
    ASSERT_TRUE(RunUntil([] { return Shows("Encontramos os dados da sua última transferência"); }))
        << Screen();
    EXPECT_TRUE(Shows("E-mail do PayPal: ana.pp@exemplo.com")) << Screen();
    ASSERT_TRUE(Press("Sim"));
    Frames(30);
    EXPECT_EQ(Current(), "PayPalFormModal");
    // The numbers follow the order in which FillPayPalForm types: name 0, PayPal e-mail 1, e-mail
    // 2, country 3, postcode 4, state 5, phone 6.
    EXPECT_EQ(OpenForm<PayPalForm>()->Field(1)->text(), "ana.pp@exemplo.com");
    EXPECT_EQ(OpenForm<PayPalForm>()->Field(6)->text(), "+55 11 91234-5678");
}

TEST_F(CashOutTest, APayPalRefusalShowsTheErrorAndStoresNothing) {
    // Two ways to be refused: a proper 200 reply that says success is false, and a server error
    // with an empty object. The user has to see the same result for both.
    for (auto [status, body] :
         {std::pair{200, R"({"success":false,"points":1200})"}, std::pair{500, R"({})"}}) {
        SCOPED_TRACE(status);
        Reply(kPayPal, body, status);
        ChooseOfferAndPay("PayPal");
        ASSERT_TRUE(FillPayPalForm("11912345678"));
        ASSERT_TRUE(Press("Enviar"));
        ASSERT_TRUE(Settled());
        Frames(30);
        EXPECT_TRUE(Shows("Ocorreu um erro. Verifique sua conexão")) << Screen();
        // Unlike the Pix form, which stays open for another try, this one closes when the transfer
        // is refused.
        EXPECT_NE(Current(), "PayPalFormModal");
        EXPECT_TRUE(Debits("paypal_transfer_").empty());
        // The typed data is kept only after an accepted transfer, so a refused one is not offered
        // next time.
        EXPECT_FALSE(MirelData::PayPalUser<Kovalto::Networking::PayPalUser>());
        EXPECT_EQ(Requests(kGain), 0u);
        ASSERT_TRUE(Press("OK"));
        Frames(30);
    }
    MirelData::currentCountryCode(Countries::AR); // any country but Brazil
    // The chosen offer outlives the window, so it is cleared before the form is opened for another
    // country.
    TradePointsData::chosenAmountMoney().reset();
    WindowManager::CloseActiveWindows();
    Frames(30);
    ChooseOfferAndPay("PayPal");
    EXPECT_FALSE(OpenForm<PayPalForm>()->isNational);
}

TEST(UserTransferDataTest, SettingTheDataReplacesTheEarlierActions) {
    UserTransferData data;
    int yes = 0, no = 0, old = 0;
    data.SetData(
        "a", [&] { ++old; }, [&] { ++old; });
    data.SetData(
        "b", [&] { ++yes; }, [&] { ++no; });
    data.YesBtn();
    data.NoBtn();
    // Had the second SetData added its actions to the first, the two presses would have raised
    // this to 2.
    EXPECT_EQ(old, 0);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 1);
}

} // namespace
