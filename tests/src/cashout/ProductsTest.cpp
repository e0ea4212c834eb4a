/*
 * Follows a product exchange from the list to the booked order, with the backend's replies
 * scripted by each test. Pressing a row's button sends a status check, whose answer opens the
 * form, asks the player first or shows an error. The submitted form then yields a new balance and
 * a ledger debit, or neither. Tests observe this through the current window, the visible texts,
 * the recorded requests, the locally stored balance and the player's ledger.
 */
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "src/cashout/Products.h"
#include "src/cashout/ProductsForm.h"
#include "src/database/Player.h"
#include "src/storage/MirelData.h"
#include "src/ui/Loading.h"
#include "src/ui/WindowManager.h"
#include "tests/support/LoopbackBackendTest.h"

namespace {

using Kovalto::CashOut::Products;
using Kovalto::CashOut::ProductsForm;
using Kovalto::Data::MirelData;
using Kovalto::DataBase::Player;
using Kovalto::Manager::WindowManager;

constexpr const char* kStatus = "/api/products/status";
constexpr const char* kForm = "/api/products/form";

class ProductsTest : public mirel::test::LoopbackBackendTest {
protected:
    void SetUp() override {
        LoopbackBackendTest::SetUp();
        // The ledger and the local balance are separate figures, so both start at 600. That is
        // enough for the first product, at 500 points, and for no other row.
        Player::current->SetPointsDB(600, "level_bonus", "");
        MirelData::MirelPoints(600);
    }
    Products* OpenProducts() {
        auto* w = WindowManager::SetWindow(Kovalto::Tag::LocalizeTag("API"), "ProductsWindow", true, false);
        Frames(2);
        return w ? w->GetComponent<Products>() : nullptr;
    }
    static std::string Current() {
        auto* w = WindowManager::currentWindow();
        return w ? w->NameWindow() : "";
    }
    // Chooses the first product (500 points) and waits for the backend's answer.
    void Choose(const std::string& status, int code = 200) {
        // The status is pasted into the JSON unescaped, so a caller can close the string and
        // append fields of its own.
        Reply(kStatus, R"({"success":true,"status":")" + status + R"("})", code);
        // A list that is already in front is reused, as after answering Não; otherwise a new one
        // is opened.
        auto* window = WindowManager::currentWindow();
        auto* products = window && window->NameWindow() == "ProductsWindow" ? window->GetComponent<Products>()
                                                                            : OpenProducts();
        ASSERT_TRUE(products);
        products->table->GetRow(0)->gameObject()->GetComponentInChildren<engine::Button>()->Press();
        // The request count is cumulative, so from a test's second call on the overlay alone holds
        // this wait.
        ASSERT_TRUE(RunUntil([&] { return Requests(kStatus) > 0 && !Kovalto::Loading::isShowing(); }));
        Frames(1);
    }
    void FillDeliveryForm() {
        ASSERT_TRUE(Type("Name", "Ana Souza"));
        ASSERT_TRUE(Type("Email", "ana@exemplo.com"));
        ASSERT_TRUE(Type("Cep", "01001000"));
        // The lookup fills address, city and state, which is why this helper never types them.
        // Waiting here keeps the form from being sent without them.
        ASSERT_TRUE(RunUntil([] { return !Kovalto::Loading::isShowing(); }));
        ASSERT_TRUE(Type("Number", "100"));
        ASSERT_TRUE(Type("Phone", "11987654321"));
    }
    static std::vector<std::pair<std::string, Kovalto::DataBase::ExtractData>> Debits() {
        std::vector<std::pair<std::string, Kovalto::DataBase::ExtractData>> out;
        // Only keys that begin with product_ count as debits, so ledger entries of other kinds
        // don't disturb the tests that expect an empty list.
        for (auto& [key, entry] : Player::current->GetExtractPoints().data_extract)
            if (key.rfind("product_", 0) == 0) out.emplace_back(key, entry);
        return out;
    }
};

TEST_F(ProductsTest, EachProductIsARowLockedUntilThePlayerHasItsPrice) {
    auto* products = OpenProducts();
    ASSERT_TRUE(products);
    ASSERT_EQ(products->table->RowCount(), 3);
    auto* first = products->table->GetRow(0);
    EXPECT_EQ(first->GetText(0)->text, "Fone de ouvido sem fio");
    EXPECT_EQ(first->GetText(1)->text, "500");
    EXPECT_EQ(first->GetImage(0)->sprite->name, "Products/fone");
    std::vector<bool> open;
    for (int i = 0; i < 3; ++i)
        open.push_back(products->table->GetRow(i)->gameObject()->GetComponentInChildren<engine::Button>()->interactable);
    // With 600 points only the 500-point row can be pressed.
    EXPECT_EQ(open, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(Shows("[Trocar] (disabled)"));
}

TEST_F(ProductsTest, AnAlreadyExchangedProductAsksBeforeTheFormOpens) {
    Choose("already_exchanged");
    EXPECT_EQ(LastQuery(kStatus)["product_id"], "1");
    EXPECT_TRUE(Shows("Pontos por Produto"));
    EXPECT_TRUE(Shows("Você já trocou seus pontos por este produto."));
    ASSERT_TRUE(Press("Não"));
    // Gives the dialog time to close before its texts are checked for absence.
    RunFor(0.5);
    EXPECT_EQ(Current(), "ProductsWindow");
    EXPECT_FALSE(Shows("Pontos por Produto"));

    Choose("already_exchanged");
    ASSERT_TRUE(Press("Sim"));
    Frames(1);
    EXPECT_EQ(Current(), "ProductsFormWindow");
}

TEST_F(ProductsTest, ANotExchangedProductOpensTheFormAtOnce) {
    Choose("not_exchanged");
    EXPECT_EQ(Current(), "ProductsFormWindow");
    // The choice is held statically by Products, so it can still be read when the form is the
    // current window.
    EXPECT_EQ(Products::chosenProduct().id, 1);
}

TEST_F(ProductsTest, AFailedCheckShowsTheErrorAndOkClosesTheScreen) {
    // Three ways to fail: an unknown status, a refusal and a server error with an otherwise good
    // body. The second text expands to a body holding success twice, first true and then false,
    // and the test needs the later value to win.
    const std::pair<std::string, int> cases[] = {
        {"check_failed", 200}, {"not_exchanged\",\"success\":false,\"x\":\"", 200}, {"not_exchanged", 500}};
    for (auto& [status, code] : cases) {
        Choose(status, code);
        EXPECT_TRUE(Shows("  Ocorreu um erro inesperado \n  Por favor tente mais tarde!\n")) << status;
        EXPECT_EQ(Current(), "ProductsWindow");
        ASSERT_TRUE(Press("OK"));
        RunFor(1);
        // OK closes the list as well as the message, so the next round opens a fresh one.
        EXPECT_EQ(Current(), "") << status;
        EXPECT_TRUE(Debits().empty());
    }
}

TEST_F(ProductsTest, AConfirmedOrderStoresTheBackendsBalanceAndDebitsTheLedgerOnce) {
    Choose("not_exchanged");
    FillDeliveryForm();
    EXPECT_TRUE(Shows("input Address: \"Praça da Sé\" (read-only)"));
    EXPECT_TRUE(Shows("input City: \"São Paulo\" (read-only)"));
    EXPECT_TRUE(Shows("input State: \"São Paulo\" (read-only)"));
    // 850 is neither the old 600 nor 600 - 500 = 100, so a balance computed on the device could
    // not pass for the backend's figure.
    Reply(kForm, R"({"success":true,"points":850})");
    ASSERT_TRUE(Press("Enviar"));
    ASSERT_TRUE(RunUntil([&] { return Requests(kForm) == 1 && !Kovalto::Loading::isShowing(); }));
    auto q = LastQuery(kForm);
    EXPECT_EQ(q["product_id"], "1");
    EXPECT_EQ(q["price"], "500");
    EXPECT_EQ(q["cep"], "01001-000");
    EXPECT_EQ(q["state"], "São Paulo");
    EXPECT_EQ(q["address"], "Praça da Sé");
    EXPECT_EQ(q["phone"], "(11) 98765-4321");
    EXPECT_EQ(q["complement"], "lado ímpar");

    EXPECT_EQ(MirelData::MirelPoints(), 850);
    auto debits = Debits();
    ASSERT_EQ(debits.size(), 1u);
    // The key is product_, the product id, an underscore and a 32-character suffix: 10 + 32 = 42
    // characters for product 1.
    EXPECT_EQ(debits[0].first.size(), std::string("product_1_").size() + 32);
    EXPECT_EQ(debits[0].second.point_received, -500);
    EXPECT_EQ(debits[0].second.desc, "Troca por produto");
    // The ledger adds up its own entries, 600 - 500 = 100, and does not take over the 850 from the
    // reply.
    EXPECT_EQ(Player::current->GetPointsProtected(), 100);
    RunFor(1); // the entry reaches the database a few frames later
    auto stored = GetNow("extract_points/" + Player::current->id + "/data_extract/" + debits[0].first);
    EXPECT_NE(stored.value.dump().find("-500"), std::string::npos);
    EXPECT_TRUE(Shows("Pedido enviado!"));
    ASSERT_TRUE(Press("Continuar"));
    RunFor(1);
    EXPECT_EQ(Current(), "ProductsWindow"); // the form closed
}

TEST_F(ProductsTest, AnOrderReplyWithoutUsablePointsKeepsTheBalance) {
    Choose("not_exchanged");
    FillDeliveryForm();
    // A success whose points are not a number. The order is still debited in the ledger, but the
    // local balance must stay at 600.
    Reply(kForm, R"({"success":true,"points":"muitos"})");
    ASSERT_TRUE(Press("Enviar"));
    ASSERT_TRUE(RunUntil([&] { return Requests(kForm) == 1 && !Kovalto::Loading::isShowing(); }));
    EXPECT_EQ(MirelData::MirelPoints(), 600);
    EXPECT_TRUE(log.Contains("the balance is kept"));
    EXPECT_EQ(Debits().size(), 1u); // the backend still took the order
}

TEST_F(ProductsTest, ARefusedOrFailedOrderBooksNothing) {
    // The refusal arrives once with status 200 and once with 500. Its points value of 0 would be a
    // valid balance, so an unchanged 600 shows that it was ignored.
    for (int code : {200, 500}) {
        Choose("not_exchanged");
        FillDeliveryForm();
        Reply(kForm, R"({"success":false,"points":0})", code);
        ASSERT_TRUE(Press("Enviar"));
        ASSERT_TRUE(RunUntil([&] { return !Kovalto::Loading::isShowing() && Shows("Não foi possível concluir"); }));
        EXPECT_EQ(MirelData::MirelPoints(), 600);
        EXPECT_TRUE(Debits().empty());
        ASSERT_TRUE(Press("Continuar"));
        RunFor(1);
        EXPECT_EQ(Current(), "ProductsWindow");
        // Closes the list too, so the next round's Choose starts from a newly opened one.
        WindowManager::CloseWindow();
        RunFor(1);
    }
}

TEST_F(ProductsTest, PointsOfAnOrderReply) {
    using Dict = Kovalto::Networking::ServerRequests::Dictionary;
    // Whole numbers from zero up are accepted, as numbers or as digit strings. 4294967296 is 2^32,
    // which would wrap to 0 if cut to 32 bits and then look like a valid balance, so the range has
    // to be checked before narrowing.
    const std::pair<nlohmann::json, std::optional<int>> cases[] = {
        {850, 850},          {"850", 850},         {0, 0},
        {-5, std::nullopt},  {"-5", std::nullopt}, {8.5, std::nullopt},
        {"8 5", std::nullopt}, {"", std::nullopt}, {nullptr, std::nullopt},
        {4294967296LL, std::nullopt}, {"99999999999", std::nullopt},
    };
    for (auto& [value, expected] : cases)
        EXPECT_EQ(ProductsForm::ParsePoints(Dict{{"points", value}}), expected) << value.dump();
    // A missing key counts as unusable, the same as null.
    EXPECT_EQ(ProductsForm::ParsePoints(Dict{}), std::nullopt);
}

TEST_F(ProductsTest, TheTradeLinkCarriesTheDeviceTheLastLevelAnd200Points) {
    MirelData::LastLevelPlayed(7);
    auto* products = OpenProducts();
    products->MirelTradeEventButton();
    ASSERT_FALSE(engine::Application::openedUrls.empty());
    // The link asks for 200 points although the balance is 600, while last_level follows the 7
    // stored above.
    EXPECT_EQ(engine::Application::openedUrls.back(),
              server->BaseUrl() + "/api/points/transfer?device_id=forms-device&last_level=7&points=200");
}

} // namespace
