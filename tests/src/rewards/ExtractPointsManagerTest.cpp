/*
 * Checks how the entries of a points ledger become a statement, first as data and then on screen.
 * GetTypePoints sorts an entry key into a category, ConverExtractPointsToUser makes dated lines
 * from a whole ledger, and LoadExtractPoints puts the lines into the table and their sum into the
 * total row. The first fixture hands a statement straight to these calls. The second lets the
 * screen fetch the signed-in player's ledger, so its tests wait for the total text or a popup to
 * learn that the read has ended.
 */
#include "engine/GameObject.h"
#include "engine/WallClock.h"
#include "engine/ui/Text.h"
#include "src/core/Table.h"
#include "src/rewards/ExtractPointsManager.h"
#include "content/templates/Templates.h"
#include "src/ui/Popup.h"
#include "src/ui/PopupManager.h"
#include "tests/src/rewards/RewardsFixture.h"
#include "tests/support/EngineTest.h"

#include <limits>

using namespace engine;
using Kovalto::DataBase::ExtractData;
using Kovalto::DataBase::ExtractPoints;
using Kovalto::Rewards::ExtractPointsManager;
using Type = ExtractPointsManager::TypePoints;

namespace {

// A statement screen: a one-template table of three texts and a total row.
ExtractPointsManager* BuildScreen() {
    auto* root = GameObject::Create("Extrato");
    auto* content = GameObject::Create("Content", root);
    auto* table = root->AddComponent<Kovalto::Table>();
    table->content = content;
    // The template sits under the same content object as the real rows but is inactive; an empty
    // statement still has to report zero rows.
    auto* templ = GameObject::Create("RowTemplate", content);
    auto* row = templ->AddComponent<Kovalto::Row>();
    for (int i = 0; i < 3; ++i) row->texts.push_back(GameObject::Create("C" + std::to_string(i), templ)->AddComponent<Text>());
    table->templateRows.push_back(row);
    templ->SetActive(false);
    auto* total = GameObject::Create("Total", root)->AddComponent<Kovalto::Row>();
    total->texts.push_back(total->gameObject()->AddComponent<Text>());
    auto* screen = root->AddComponent<ExtractPointsManager>();
    screen->tablePoints = table;
    screen->resultRow = total;
    return screen;
}

class ExtractPointsManagerTest : public mirel::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Rows show dates in local time, so the expected texts hold only under a fixed zone.
        WallClock::SetZone("America/Sao_Paulo");
    }
    static ExtractData Entry(int points, int64_t ms, std::string desc = "") {
        ExtractData d(points, std::move(desc));
        d.date = ms;
        return d;
    }
    // A statement screen that does not read the database: the test fills it directly.
    ExtractPointsManager* MakeScreen() {
        auto* screen = BuildScreen();
        // Done before a frame has run, so the component's own start-up does not come between the
        // test and its data.
        screen->enabled = false;
        return screen;
    }
};

} // namespace

TEST_F(ExtractPointsManagerTest, CategoriesFollowTheFirstMatchingRule) {
    // The last key holds both "offerwall_" and "level_", and the level rule has to win. A key that
    // fits no rule, such as the transfer, gives None.
    struct Case {
        const char* key;
        Type type;
    } cases[] = {{"level_12", Type::Level},        {"confirmed_email", Type::ConfirmEmail},
                 {"offerwall_77", Type::OfferWall}, {"i_was_indicated_AB12", Type::IWasIndicated},
                 {"pix_transfer_ab", Type::None},   {"offerwall_level_3", Type::Level}};
    for (auto& c : cases) EXPECT_EQ(ExtractPointsManager::GetTypePoints(c.key), c.type) << c.key;
}

TEST_F(ExtractPointsManagerTest, LevelsFoldIntoOneLineDatedAtTheLatestWin) {
    ExtractPoints statement;
    // The latest win belongs to the middle key, so taking the date of the first or the last level
    // entry would fail here. The three entries add up to 1 + 1 + 1 = 3 points.
    statement.data_extract["level_3"] = Entry(1, 1'000'000);
    statement.data_extract["level_4"] = Entry(1, 3'000'000);
    statement.data_extract["level_5"] = Entry(1, 2'000'000);
    statement.data_extract["i_was_indicated_A"] = Entry(40, 500'000);
    statement.data_extract["i_was_indicated_B"] = Entry(40, 4'000'000);
    statement.data_extract["pix_transfer_x"] = Entry(-1000, 5'000'000, "Transferência Pix");
    statement.data_extract["confirmed_email"] = Entry(35, 100'000);
    auto lines = ExtractPointsManager::ConverExtractPointsToUser(statement);
    // Seven entries leave five lines in ascending date: the email at 100'000, one referral at
    // 500'000, the folded levels at 3'000'000, the other referral at 4'000'000 and the transfer at
    // 5'000'000. Referrals stay separate although their points are equal.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].desc, "Ganhou + 35 pontos");
    EXPECT_EQ(lines[1].desc, "Ganhou +40 pontos por indicação");
    EXPECT_EQ(lines[2].desc, "Pontos recebidos dos níveis");
    EXPECT_EQ(lines[2].points, 3);
    EXPECT_EQ(lines[2].date, DateTime::FromUnixMilliseconds(3'000'000).ToLocalTime());
    EXPECT_EQ(lines[3].points, 40);
    EXPECT_EQ(lines[4].desc, "Transferência Pix");
}

TEST_F(ExtractPointsManagerTest, ScreenShowsColouredRowsAndTheTotalButNoRowForZero) {
    auto* screen = MakeScreen();
    ExtractPoints statement;
    statement.data_extract["level_1"] = Entry(1, 1'000'000);
    statement.data_extract["pix_transfer_x"] = Entry(-1000, 2'000'000, "Pix");
    // An entry of zero points gets no row, and the total is 1 - 1000 + 0 = -999.
    statement.data_extract["offerwall_9"] = Entry(0, 3'000'000, "Campanha");
    screen->LoadExtractPoints(statement);
    EXPECT_EQ(screen->resultRow->GetText(0)->text, "-999");
    ASSERT_EQ(screen->tablePoints->RowCount(), 2);
    auto* first = screen->tablePoints->GetRow(0);
    // 1'000'000 ms is 00:16:40 UTC on 1 January 1970; three hours behind UTC, that falls on the
    // evening before.
    EXPECT_EQ(first->GetText(0)->text, "31/12/1969 21:16:40");
    EXPECT_EQ(first->GetText(2)->text, "<color=green>+1</color>");
    EXPECT_EQ(screen->tablePoints->GetRow(1)->GetText(2)->text, "<color=red>-1000</color>");

    // A second load has to replace the earlier rows, not add to them. The count is read after a
    // frame, which gives the removal of the old rows time to take effect.
    screen->LoadExtractPoints(ExtractPoints{});
    Frames(1);
    EXPECT_EQ(screen->tablePoints->RowCount(), 0);
    EXPECT_EQ(screen->resultRow->GetText(0)->text, "0");
}

TEST_F(ExtractPointsManagerTest, LinesAndTheTotalAddUpBeyondTheIntRange) {
    auto* screen = MakeScreen();
    constexpr int kMax = std::numeric_limits<int>::max();
    ExtractPoints statement;
    // The folded level line is 2147483647 + 1 = 2147483648, one more than an int holds, so the
    // line's points need a wider type. With the offer wall line the total is 2147483648 +
    // 2147483647 = 4294967295.
    statement.data_extract["level_1"] = Entry(kMax, 1'000'000);
    statement.data_extract["level_2"] = Entry(1, 2'000'000);
    statement.data_extract["offerwall_1"] = Entry(kMax, 3'000'000, "Campanha");
    screen->LoadExtractPoints(statement);
    EXPECT_EQ(screen->resultRow->GetText(0)->text, "4294967295");
    ASSERT_EQ(screen->tablePoints->RowCount(), 2);
    EXPECT_EQ(screen->tablePoints->GetRow(0)->GetText(2)->text, "<color=green>+2147483648</color>");
    EXPECT_EQ(screen->tablePoints->GetRow(1)->GetText(2)->text, "<color=green>+2147483647</color>");
}

namespace {

// The screen reading the signed-in player's statement from the embedded database.
class StatementScreenTest : public mirel::test::RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        Kovalto::Content::RegisterTemplates(); // the default popup
    }
    ExtractPointsManager* OpenScreen() { return BuildScreen(); }
    static bool PopupOpen() {
        auto* popup = Kovalto::Manager::Popup::PopupManager::currentPopupOpen();
        return popup && popup->isOpen();
    }
};

} // namespace

TEST_F(StatementScreenTest, ReadsTheLedgerOfTheSignedInPlayer) {
    player()->SetPointsDB(1, "level_1", "");
    player()->SetPointsDB(1, "level_2", "");
    // Gives the two bookings time to reach the database before the screen reads it.
    RunFor(1);
    auto* screen = OpenScreen();
    // The total text starts empty and is filled once the statement has loaded, so it serves as the
    // end-of-read signal.
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return !screen->resultRow->GetText(0)->text.empty(); }, timeout));
    EXPECT_EQ(screen->resultRow->GetText(0)->text, "2");
    ASSERT_EQ(screen->tablePoints->RowCount(), 1);
    EXPECT_EQ(screen->tablePoints->GetRow(0)->GetText(1)->text, "Pontos recebidos dos níveis");
    EXPECT_EQ(screen->tablePoints->GetRow(0)->GetText(2)->text, "<color=green>+2</color>");
    EXPECT_FALSE(PopupOpen());
}

TEST_F(StatementScreenTest, AFailedReadIsLoggedAndShowsTheErrorPopup) {
    // Lets start-up work settle first; an operation still pending could otherwise use up the
    // failure meant for the screen's read.
    RunFor(1);
    cloud().FailNextOperation("Sem rede.");
    auto* screen = OpenScreen();
    ASSERT_TRUE(engine::Engine::RunUntil([] { return PopupOpen(); }, timeout));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Sem rede."));
    EXPECT_EQ(Kovalto::Manager::Popup::PopupManager::currentPopupOpen()->headerText->text, "Ops!");
    EXPECT_EQ(screen->tablePoints->RowCount(), 0);
    // An empty total tells a failed read from an empty statement, which shows "0".
    EXPECT_TRUE(screen->resultRow->GetText(0)->text.empty());
}
