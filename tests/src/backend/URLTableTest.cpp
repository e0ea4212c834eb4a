/*
 * Tests the table that turns a tag and an id into a finished address. A lookup picks the
 * production or test variant by the current setting, replaces the prefix markers unless the entry
 * opts out, and then inserts the arguments, escaped. The fixture adds a small table and settings
 * of its own as resources, and one test takes them away again to check the shipped table.
 */
#include "engine/Resources.h"
#include "engine/text/Culture.h"
#include "src/backend/BackendRecords.h"
#include "src/backend/GetURLExample.h"
#include "src/backend/URLData.h"
#include "src/backend/URLSettings.h"
#include "src/backend/UrlTemplate.h"
#include "engine/GameObject.h"
#include "engine/text/FormatError.h"
#include "tests/support/EngineTest.h"

using namespace Kovalto::Networking;

namespace {

class URLTableTest : public mirel::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Resources::Add("URL/Settings/URLSettings",
                               {{"$type", "URLSettings"},
                                {"testMode", false},
                                {"prefixes",
                                 {{{"replaceValue", "$HOST$"}, {"value", "https://$ENV$.example.com"}},
                                  {{"replaceValue", "$ENV$"}, {"value", "api"}}}}});
        // "Plain" and "Form" leave out "prefix" and "Raw" turns it off, so both the default and
        // the opt-out are covered. "Form" also has a number format, {2:F2}, inside a placeholder.
        engine::Resources::Add("URL/API_URLData",
                               {{"$type", "URLData"},
                                {"DictionaryURL",
                                 {{"Plain", {{"production", "$HOST$/p?d={0}"}, {"test", "$HOST$/t?d={0}"}}},
                                  {"Raw", {{"production", "$HOST$/raw"}, {"test", "$HOST$/raw-test"}, {"prefix", false}}},
                                  {"Form", {{"production", "https://x/f?name={0}&n={1}&v={2:F2}&k={3}"}, {"test", ""}}}}}});
    }
};

TEST_F(URLTableTest, VariantAndPrefixesFollowTheSettings) {
    // Two prefixes apply in list order, the second to the result of the first.
    EXPECT_EQ(URLData::GetURLData("API", "Plain").GetURLValue(), "https://api.example.com/p?d={0}");
    EXPECT_EQ(URLData::GetURLData("API", "Raw").GetURLValue(), "$HOST$/raw");
    // The mode is read at each lookup: changing it on the shared settings takes effect at once,
    // with no reload of the table.
    URLSettings::Instance().testMode = true;
    EXPECT_EQ(URLData::GetURLData("API", "Plain").GetURLValue(), "https://api.example.com/t?d={0}");
    EXPECT_EQ(URLData::GetURLData("API", "Raw").GetURLValue(), "$HOST$/raw-test");
    // Only the id is set, and the lookup still lands in the API table, so that is the tag used by
    // default.
    URLId ref;
    ref.id = "Plain";
    EXPECT_EQ(ref.GetURLFormat(42), "https://api.example.com/t?d=42");
}

TEST_F(URLTableTest, UnknownTagOrIdIsAnError) {
    // Callers can tell the cases apart by type: a tag with no table gives runtime_error, while a
    // table without the id gives out_of_range, which does not derive from it.
    EXPECT_THROW(URLData::GetURLData("API", "Nope"), std::out_of_range);
    EXPECT_THROW(URLData::GetURLData("Nope", "Plain"), std::runtime_error);
    EXPECT_THROW(URLData::GetURLData("Game", "Plain"), std::out_of_range);
    EXPECT_FALSE(URLData::GetURLData("Nope").has_value());
    EXPECT_TRUE(URLData::GetURLData("API").has_value());
}

TEST_F(URLTableTest, AnUnreadableTableFailsEveryLookupAlike) {
    // The number 5 stands where text belongs, and in the Game table, yet it is the API lookup that
    // fails: the tables are read together, so one bad table stops them all.
    engine::Resources::Add("URL/Game_URLData", {{"$type", "URLData"}, {"DictionaryURL", {{"X", {{"production", 5}}}}}});
    EXPECT_THROW(URLData::GetURLData("API", "Plain"), nlohmann::json::exception);
    // The second call has to fail in the same way, so a failed load must not leave a half-filled
    // table behind that later calls would use.
    EXPECT_THROW(URLData::GetURLData("API", "Plain"), nlohmann::json::exception);
}

TEST_F(URLTableTest, ArgumentsAreEscapedAsData) {
    auto& form = URLData::GetURLData("API", "Form");
    // Brazilian Portuguese writes a decimal comma, so 12.5 with F2 becomes "12,50", and escaping
    // then makes that 12%2C50.
    engine::Culture::SetCurrent(engine::Culture::PtBR());
    // Each argument stays one value; numbers use the current culture; enums their member names.
    EXPECT_EQ(form.GetURLValue("Ana & Bia?#x=1", 7, 12.5, KeyType::PhoneNumber),
              "https://x/f?name=Ana%20%26%20Bia%3F%23x%3D1&n=7&v=12%2C50&k=PhoneNumber");
    // The slash inside the argument is escaped while the one in the template stays, and doubled
    // braces come out as single ones.
    EXPECT_EQ(UrlTemplate::Apply("a/{0}/{{b}}", {std::string("c/d")}), "a/c%2Fd/{b}");
    // Index 1 with just one argument, and on the next line a brace that is not closed: both throw
    // and do not leave the marker in the address.
    EXPECT_THROW(UrlTemplate::Apply("a/{1}", {std::string("x")}), engine::FormatError);
    EXPECT_THROW(UrlTemplate::Apply("a/{0", {std::string("x")}), engine::FormatError);
}

TEST_F(URLTableTest, ShippedTableHasBothVariantsForEveryBackendId) {
    // The fixture's own tables are removed before the first lookup, since they hold none of the
    // ids listed below.
    engine::Resources::ClearAdded();
    engine::Engine::Reset();
    const char* ids[] = {"MirelVerifyConfirmEmail", "MirelGetOfferwall", "MirelSetAnswerOfferwall", "MirelRegisterUser",
                         "MirelPointsExtract", "MirelGetDailyChallenge", "MirelSetAnswerDailyChallenge",
                         "MirelGetDailyChallenges", "MirelInviteCode", "MirelGetIndications", "MirelSetIndication",
                         "MirelStatusInsertCode", "MirelFormNationalPayPal", "MirelFormPixTradePoints",
                         "MirelIndicationPix", "MirelStatusProduct", "MirelFormProduct", "MirelTransferPoints",
                         "QuandorCallAPI", "MirelVerifyUserPoints", "MirelPointsGain"};
    for (auto* id : ids) {
        auto& url = URLData::GetURLData("API", id);
        EXPECT_TRUE(url.production.starts_with("$API$/")) << id;
        EXPECT_TRUE(url.test.starts_with("$DEV$/")) << id;
        // The reference taken above stays in use while the mode changes; it is set back to false
        // so that the next id starts from the same state.
        URLSettings::Instance().testMode = true;
        EXPECT_TRUE(url.GetURLValue().starts_with("http://127.0.0.1:")) << id;
        URLSettings::Instance().testMode = false;
        EXPECT_TRUE(url.GetURLValue().starts_with("https://")) << id;
    }
}

TEST_F(URLTableTest, ExampleLogsItsFormattedUrl) {
    auto* go = engine::GameObject::Create("Example");
    // The id is set after the component is added but before a frame runs, and it is that frame
    // which makes it log.
    go->AddComponent<GetURLExample>()->url.id = "Plain";
    Frames(1);
    EXPECT_TRUE(log.Contains("https://api.example.com/p?d=sample0"));
}

} // namespace
