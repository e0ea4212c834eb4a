// Tapping offerwall campaigns: a paid campaign's record and its points go in one update, booked once
// with the multiplier in force; a postback campaign only opens its link; a failed update pays nothing
// and can be retried.
#include "src/offers/OfferWallManager.h"
#include "content/templates/Templates.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenDump.h"
#include "engine/ui/Text.h"
#include "src/backend/NetworkSettings.h"
#include "src/backend/ServerTime.h"
#include "src/core/GameSettings.h"
#include "src/database/CloudDB.h"
#include "src/database/DB_Controller.h"
#include "src/offers/MultiplierPointsManager.h"
#include "src/offers/MultiplierPointsPushNotificationEvent.h"
#include "tests/src/database/RecordingSchema.h"
#include "tests/support/EngineTest.h"

using Kovalto::OfferWallManager;
using Kovalto::DataBase::Player;
using Kovalto::Networking::Campaign;

namespace {

// Lists the campaigns given; holds each update until the test answers it.
class OfferSchema : public mirel::test::RecordingSchema {
public:
    Kovalto::Networking::OfferWall offerWall;
    bool listFails = false;
    // Each update sent, with the callback still waiting for its answer. Tests look at the first
    // part and release the second through AnswerRecord.
    std::vector<std::pair<nlohmann::json, Kovalto::DataBase::ResultCallback>> records;
    void GetOfferWall(const std::string&,
                      Kovalto::DataBase::ResultCallbackOf<Kovalto::Networking::OfferWall> callback) override {
        // Answers before returning, unlike UpdatePaths, so a test never has to release the list
        // itself.
        if (!callback) return;
        if (listFails)
            callback({{}, Kovalto::DataBase::ServerResultBase(Kovalto::DataBase::ServerResultBase::Error("Erro no servidor!"), false)});
        else
            callback({offerWall, true});
    }
    std::map<std::string, nlohmann::json> OfferwallWrites(const std::string& id,
                                                          const Campaign& campaign) override {
        // Uses the real CloudDB to build the writes, so the paths checked below are the ones the
        // program itself would send.
        return Kovalto::DataBase::CloudDB().OfferwallWrites(id, campaign);
    }
    void UpdatePaths(std::map<std::string, nlohmann::json> values,
                     Kovalto::DataBase::ResultCallback callback) override {
        // Copied before the map is moved on to the base class, which would leave nothing to keep
        // here.
        nlohmann::json update(values);
        // The base class gets no callback, so it can note the call but not answer it; the real
        // callback waits in records.
        RecordingSchema::UpdatePaths(std::move(values), nullptr);
        records.emplace_back(std::move(update), std::move(callback));
    }
    void AnswerRecord(bool ok) {
        // Answers the latest update, so one must have been sent. The callback is copied out first
        // because it may start another update, which would grow the vector and could move the
        // stored callback while it runs.
        auto callback = records.back().second;
        callback(ok ? Kovalto::DataBase::ServerResultBase(true)
                    : Kovalto::DataBase::ServerResultBase(Kovalto::DataBase::ServerResultBase::Error("denied"), false));
    }
    // The ledger entries booked, gain key -> points.
    std::map<std::string, int> Booked() const {
        // Reads the updates as sent, whatever their answer, so a denied one shows up too. The key
        // is what follows the last slash: "extract_points/p1/data_extract/offerwall_1" gives
        // "offerwall_1". A retry under the same key overwrites the entry instead of adding to it.
        std::map<std::string, int> out;
        for (auto& c : calls)
            if (c.op == "UpdatePaths")
                for (auto& [path, value] : c.value.items())
                    if (path.find("/data_extract/") != std::string::npos)
                        out[path.substr(path.rfind('/') + 1)] = value.value("point_received", 0);
        return out;
    }
};

// The title and description carry the id, so rows can be told apart in a screen dump.
Campaign MakeCampaign(int id, int points, bool postback, const std::string& link) {
    Campaign c;
    c.id = id;
    c.title = "Campanha " + std::to_string(id);
    c.description = "Descrição " + std::to_string(id);
    c.points = points;
    c.postback = postback;
    c.link = link;
    return c;
}

class OfferWallManagerTest : public mirel::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Kovalto::GameSettings settings;
        settings.PrefixNameGame = "mirel";
        Kovalto::GameSettings::SetInstance(settings);
        auto network = Kovalto::Networking::NetworkSettings::Instance();
        network.timeServerHost.clear();
        Kovalto::Networking::NetworkSettings::SetInstance(network);
        engine::PlayerPrefs::Open(TempDir() + "/prefs.json");
        // A fixed clock keeps a multiplier started in a test in force for as long as the test
        // needs it.
        engine::WallClock::SetNow(*engine::WallClock::ParseInstant("2026-03-02T12:00:00Z"));
        Kovalto::Networking::ServerTime::Forget();
        Kovalto::MultiplierPointsPushNotificationEvent::InstallMultiplierSource();
        Kovalto::Content::RegisterTemplates(); // the loading overlay
        schema = std::make_shared<OfferSchema>();
        // Row 0 is paid at once and row 1 is a postback campaign. Their links use different
        // markers, s1 and aff_sub, so both kinds of tagging are passed through.
        schema->offerWall.campaigns = {MakeCampaign(1, 50, false, "https://p.example/o?offer=1&s1=x&y=2"),
                                       MakeCampaign(2, 120, true, "https://p.example/o?offer=2&aff_sub=x")};
        // The manager reaches this schema through the static pointer, the tests through their own
        // member; both share the one object.
        Kovalto::DataBase::DB_Controller::dbSchema = schema;
        auto player = std::make_shared<Player>();
        player->id = "p1";
        Player::current = player;
    }
    void TearDown() override {
        // The player and the schema are static, so they are reset here or the next test would
        // start with them.
        Player::current.reset();
        Kovalto::DataBase::DB_Controller::dbSchema.reset();
        EngineTest::TearDown();
    }
    // The window as the template builds it, opened.
    OfferWallManager* Open() {
        auto* root = engine::GameObject::Create(OfferWallManager::kWindowName);
        // Inactive while it is put together, so that the manager starts only once its table, panel
        // and popup name are set.
        root->SetActive(false);
        auto* painel = engine::GameObject::Create("Painel", root);
        auto* offers = engine::GameObject::Create("Offers", root);
        auto* content = engine::GameObject::Create("Rows", offers);
        auto* table = offers->AddComponent<Kovalto::Table>();
        table->content = content;
        auto* templ = engine::GameObject::Create("Template", content);
        auto* row = templ->AddComponent<Kovalto::Row>();
        templ->AddComponent<engine::Button>();
        // The order of the texts matters: the points must come second, since the test reads them
        // with GetText(1).
        row->texts.push_back(engine::GameObject::Create("Texts", templ)->AddComponent<engine::Text>(""));
        row->texts.push_back(engine::GameObject::Create("Points", templ)->AddComponent<engine::Text>(""));
        table->templateRows.push_back(row);
        // The template only serves to make rows from; it is hidden and does not count, so two
        // campaigns give two rows.
        templ->SetActive(false);
        auto* manager = root->AddComponent<OfferWallManager>();
        manager->popupName = "Popup";
        manager->table = table;
        manager->painel = painel->AddComponent<engine::RectTransform>();
        manager->offersShowObject = offers->ref();
        // Comes after all the fields are filled in; the frame that follows lets the window open
        // and build its rows.
        root->SetActive(true);
        Frames(1);
        return manager;
    }
    engine::Button* RowButton(OfferWallManager* manager, int index) {
        // The button sits on the row object itself, as on the template, not on a child.
        return manager->table->GetRow(index)->gameObject()->GetComponent<engine::Button>();
    }
    std::shared_ptr<OfferSchema> schema;
};

TEST_F(OfferWallManagerTest, APaidCampaignIsRecordedWithItsPointsInOneUpdateOnceAndItsRowDisabled) {
    auto* manager = Open();
    ASSERT_EQ(manager->table->RowCount(), 2);
    EXPECT_EQ(manager->table->GetRow(0)->GetText(1)->text, "+50");
    auto* button = RowButton(manager, 0);
    button->Press();
    // The old value of s1 and the "&y=2" after it are gone, replaced by the game prefix and
    // OFFERWALL.
    EXPECT_EQ(engine::Application::openedUrls.back(), "https://p.example/o?offer=1&s1=mirel-OFFERWALL");
    ASSERT_EQ(schema->records.size(), 1u);
    // A crash can keep neither without the other.
    EXPECT_TRUE(schema->records[0].first.contains("user_offerwall/p1/offerwall_data/1"));
    EXPECT_TRUE(schema->records[0].first.contains("extract_points/p1/data_extract/offerwall_1"));
    // Disabled as soon as the update is sent, before any answer; this is what makes the second tap
    // below harmless.
    EXPECT_FALSE(button->interactable);
    button->Press(); // a second tap while the update is written does nothing
    EXPECT_EQ(schema->records.size(), 1u);
    schema->AnswerRecord(true);
    EXPECT_EQ(schema->Booked(), (std::map<std::string, int>{{"offerwall_1", 50}}));
    // Success leaves the row disabled, because the campaign is now completed.
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(Player::current->mirel_points, 50);
}

TEST_F(OfferWallManagerTest, DuringAFactor3MultiplierACampaignBooks150) {
    // Started before the tap, at the fixed clock, so the 50 points of the campaign are booked as
    // 50 * 3 = 150.
    Kovalto::MultiplierPointsManager::MultiplierTriggerEvent(3, 1800);
    auto* manager = Open();
    RowButton(manager, 0)->Press();
    schema->AnswerRecord(true);
    EXPECT_EQ(schema->Booked(), (std::map<std::string, int>{{"offerwall_1", 150}}));
}

TEST_F(OfferWallManagerTest, APostbackCampaignOpensItsLinkAndBooksNothing) {
    auto* manager = Open();
    RowButton(manager, 1)->Press();
    EXPECT_EQ(engine::Application::openedUrls.back(), "https://p.example/o?offer=2&aff_sub=mirel-OFFERWALL");
    // Gives a late update half a second to appear, so the empty lists are not just the result of
    // looking too early.
    RunFor(0.5);
    EXPECT_TRUE(schema->records.empty());
    EXPECT_TRUE(schema->Booked().empty());
}

TEST_F(OfferWallManagerTest, AFailedRecordPaysNothingAndTheCampaignCanBeTriedAgain) {
    auto* manager = Open();
    auto* button = RowButton(manager, 0);
    button->Press();
    schema->AnswerRecord(false);
    EXPECT_EQ(Player::current->mirel_points, 0);
    // The gain may be missing from the total and from the ledger alike; one left behind in either
    // would survive the denial.
    EXPECT_EQ(Player::current->GetExtractPoints().data_extract.count("offerwall_1"), 0u);
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "The campaign was not recorded: denied"));
    button->Press();
    // The retry sends a new update of its own, and it is this second one that AnswerRecord answers
    // next.
    ASSERT_EQ(schema->records.size(), 2u);
    schema->AnswerRecord(true);
    EXPECT_EQ(schema->Booked(), (std::map<std::string, int>{{"offerwall_1", 50}}));
    // 50 and not 100: the denied attempt has left nothing behind that the second could add to.
    EXPECT_EQ(Player::current->mirel_points, 50);
}

TEST_F(OfferWallManagerTest, AListThatCannotBeReadIsLoggedAndShowsTheErrorPopup) {
    // Set before the window opens, because opening it is what asks for the list.
    schema->listFails = true;
    auto* manager = Open();
    EXPECT_EQ(manager->table->RowCount(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "The offerwall could not be read: Erro no servidor!"));
    // The popup is not expected at once; two more frames let it appear before the screen is
    // rendered.
    Frames(2);
    EXPECT_TRUE(engine::ScreenDump::Render().find("Ops!") != std::string::npos) << engine::ScreenDump::Render();
}

} // namespace
