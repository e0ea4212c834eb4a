// Link tagging, multiplier announcements, which challenge is offered, and the completed-campaign
// record in both stored forms.
#include "engine/PlayerPrefs.h"
#include "engine/WallClock.h"
#include "src/backend/NetworkSettings.h"
#include "src/backend/ServerTime.h"
#include "src/core/GameSettings.h"
#include "src/core/MirelUtility.h"
#include "src/database/CloudDB.h"
#include "src/database/SavePoints.h"
#include "src/offers/MultiplierPointsPushNotificationEvent.h"
#include "tests/support/EngineTest.h"

#include <limits>

using Kovalto::MirelUtility;
using Kovalto::MultiplierPointsPushNotificationEvent;
using Kovalto::DataBase::CloudDB;
using Kovalto::Networking::DailyChallengeData;
using Event = MultiplierPointsPushNotificationEvent;

namespace {

// One hour in milliseconds, 60 * 60 * 1000, the unit of the answer times and of the current time
// passed to ChooseDailyChallenge.
constexpr int64_t kHour = 3'600'000;

class OfferRulesTest : public mirel::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Kovalto::GameSettings settings;
        settings.PrefixNameGame = "GAME";
        Kovalto::GameSettings::SetInstance(settings);
        auto network = Kovalto::Networking::NetworkSettings::Instance();
        network.timeServerHost.clear(); // the device clock is the network clock here
        Kovalto::Networking::NetworkSettings::SetInstance(network);
        engine::PlayerPrefs::Open(TempDir() + "/prefs.json");
        SetClock("2026-03-02T12:00:00Z");
    }
    // Moves the device clock and then forgets the server time, so that nothing worked out for the
    // earlier instant carries over. The text must be a full instant with its zone, as in the calls
    // below.
    static void SetClock(const std::string& iso) {
        engine::WallClock::SetNow(*engine::WallClock::ParseInstant(iso));
        Kovalto::Networking::ServerTime::Forget();
    }
    // Goes through Unix milliseconds, so the expected value does not depend on the time zone of
    // the machine or of the test.
    static engine::DateTime Utc(const std::string& iso) {
        return engine::DateTime::FromUnixMilliseconds(
            std::chrono::duration_cast<std::chrono::milliseconds>(
                engine::WallClock::ParseInstant(iso)->time_since_epoch())
                .count());
    }
};

TEST_F(OfferRulesTest, CampaignLinksAreTaggedAtTheirMarkerAndTheTailIsDropped) {
    struct Case {
        const char* url;
        const char* prefix;
        const char* tagged;
    } cases[] = {
        {"https://p.example/o?a=1&s1=abc&b=2", "OFFERWALL", "https://p.example/o?a=1&s1=GAME-OFFERWALL"},
        {"https://p.example/o?x=1&aff_sub=old", "CHALLENGE", "https://p.example/o?x=1&aff_sub=GAME-CHALLENGE"},
        {"https://p.example/o?x=1&aff_sub=old&z=9", "CHALLENGE", "https://p.example/o?x=1&aff_sub=GAME-CHALLENGE"},
        // "s1=" wins over "aff_sub=" wherever it stands.
        {"https://p.example/o?aff_sub=1&s1=2", "OFFERWALL", "https://p.example/o?aff_sub=1&s1=GAME-OFFERWALL"},
        // Only the marker with its "=" counts: "aff_sub2" is another parameter.
        {"https://p.example/o?aff_sub2=7", "OFFERWALL", "https://p.example/o?aff_sub2=7"},
        {"https://p.example/o?a=1", "OFFERWALL", "https://p.example/o?a=1"},
        {"", "OFFERWALL", ""},
    };
    // The link is kept up to and including the marker, and the rest is replaced by the game
    // prefix, a dash and the given prefix: "a=1&s1=abc&b=2" loses "abc&b=2" and becomes
    // "a=1&s1=GAME-OFFERWALL". Without a marker it comes back unchanged.
    for (const auto& c : cases) EXPECT_EQ(MirelUtility::ModifyRequestUrl(c.url, c.prefix), c.tagged) << c.url;
    // The table above has logged changed links too; clearing leaves only the message of the next
    // call.
    log.Clear();
    MirelUtility::ModifyRequestUrl("https://p.example/o?s1=x", "OFFERWALL");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Link de campanha modificado! https://p.example/o?s1=GAME-OFFERWALL"));
    log.Clear();
    // There is no marker in this link, so nothing changes and nothing may be logged as changed.
    MirelUtility::ModifyRequestUrl("https://p.example/o", "OFFERWALL");
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "Link de campanha modificado!"));
}

TEST_F(OfferRulesTest, AnAnnouncementIsReadWithItsDefaults) {
    auto now = Utc("2026-03-02T12:00:00Z");
    std::string why;
    // All values arrive as text. The date is day first, so this is 2 March at 11:50; with 1800
    // seconds it runs until 12:20 and is still in force at noon.
    auto full = Event::ParseAnnouncement({{"mult_points", "3"},
                                          {"start_time", "02-03-2026 11:50:00"},
                                          {"time_duration", "1800"},
                                          {"header", "TRIPLO"},
                                          {"description", "30 min"}},
                                         now, &why);
    ASSERT_TRUE(full) << why;
    EXPECT_EQ(full->factor, 3);
    EXPECT_EQ(full->duration, 1800);
    EXPECT_EQ(full->start, Utc("2026-03-02T11:50:00Z")); // the start is UTC, not the phone's zone
    EXPECT_EQ(full->header, "TRIPLO");

    // Header and description must be present but may be empty. A missing start means now, and a
    // missing duration means the default one.
    auto bare = Event::ParseAnnouncement({{"mult_points", "2"}, {"header", ""}, {"description", ""}}, now, &why);
    ASSERT_TRUE(bare) << why;
    EXPECT_EQ(bare->start, now);
    EXPECT_EQ(bare->duration, Event::kDefaultDuration);
    // The duration may have a fraction, unlike the factor, which must be whole.
    EXPECT_TRUE(Event::ParseAnnouncement({{"mult_points", "2"}, {"header", "h"}, {"description", "d"},
                                          {"time_duration", "90.5"}},
                                         now, &why));
}

TEST_F(OfferRulesTest, AnAnnouncementThatIsNotValidIsRefusedWithItsReason) {
    auto now = Utc("2026-03-02T12:00:00Z");
    // Each row spoils one key. Among the values, 2147483648 is one more than a 32-bit int holds,
    // 31-02-2026 is no real day, and nan, inf and 1e300 are all accepted by ordinary
    // floating-point parsing, so a duration that merely parses is not enough.
    struct Case {
        const char* key;
        const char* value; // nullptr: the key is left out
        const char* reason;
    } cases[] = {
        {"mult_points", "0", "mult_points is not a whole number"},
        {"mult_points", "-2", "mult_points is not a whole number"},
        {"mult_points", "1.5", "mult_points is not a whole number"},
        {"mult_points", "3x", "mult_points is not a whole number"},
        {"mult_points", "", "mult_points is not a whole number"},
        {"mult_points", " 3", "mult_points is not a whole number"},
        {"mult_points", "2147483648", "mult_points is not a whole number"},
        {"time_duration", "0", "time_duration is not a positive number"},
        {"time_duration", "-5", "time_duration is not a positive number"},
        {"time_duration", "abc", "time_duration is not a positive number"},
        {"time_duration", "nan", "time_duration is not a positive number"},
        {"time_duration", "inf", "time_duration is not a positive number"},
        {"time_duration", "1e300", "time_duration is not a positive number"},
        {"start_time", "2026-03-02 11:50:00", "start_time does not read"},
        {"start_time", "31-02-2026 11:50:00", "start_time does not read"},
        {"start_time", "02-03-2026 11:50", "start_time does not read"},
        {"header", nullptr, "no header or description"},
        {"description", nullptr, "no header or description"},
        // Already over: it started two hours ago and ran for one.
        {"start_time", "02-03-2026 10:00:00", "already ended"},
    };
    for (const auto& c : cases) {
        // A valid announcement to start from. It has no start_time, so it begins now unless the
        // row adds one.
        Kovalto::Notification::PushData data{{"mult_points", "3"},     {"time_duration", "3600"},
                                             {"header", "h"},          {"description", "d"}};
        if (c.value) data[c.key] = c.value;
        else data.erase(c.key);
        std::string why;
        EXPECT_FALSE(Event::ParseAnnouncement(data, now, &why)) << c.key << "=" << (c.value ? c.value : "-");
        // Only part of the message is compared, so the rest of its wording may change.
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // Starts out filled, so the empty string below proves that the parser cleared it. An empty
    // reason lets the caller tell a push of another kind from a malformed announcement.
    std::string why = "unchanged";
    EXPECT_FALSE(Event::ParseAnnouncement({{"header", "h"}, {"description", "d"}}, now, &why));
    EXPECT_EQ(why, ""); // not an announcement at all: ignored without a word
}

TEST_F(OfferRulesTest, TheAnnouncedDurationIsShownInWholeMinutes) {
    // Seconds become minutes with at least two digits, and the rest is dropped: 90.5 s is 1.5
    // minutes and shows as "01 min". Longer times stay in minutes, so 3600 s is "60 min" and not
    // an hour.
    EXPECT_EQ(Event::DurationText(1800), "30 min");
    EXPECT_EQ(Event::DurationText(3600), "60 min");
    EXPECT_EQ(Event::DurationText(5400), "90 min");
    EXPECT_EQ(Event::DurationText(60), "01 min");
    EXPECT_EQ(Event::DurationText(90.5), "01 min");
}

TEST_F(OfferRulesTest, AStoredMultiplierCountsOnlyInsideItsWindow) {
    // Installed before any points are worked out, since the SavePoints checks below expect the
    // stored factor to reach them.
    Event::InstallMultiplierSource();
    Event::MultiplierPointsData data;
    data.multiplicationFactor = 3;
    data.timeDuration = 1800;
    // With 1800 seconds the window runs from 12:10 up to, but not including, 12:40.
    data.startTime = Utc("2026-03-02T12:10:00Z");
    Event::SetMultiplierPointsData(data);
    struct Case {
        const char* now;
        float factor;
    } cases[] = {
        {"2026-03-02T12:00:00Z", 1}, // not started yet
        {"2026-03-02T12:10:00Z", 3},
        {"2026-03-02T12:39:59Z", 3},
        {"2026-03-02T12:40:00Z", 1}, // the end is outside
    };
    for (const auto& c : cases) {
        SetClock(c.now);
        EXPECT_EQ(Event::multPoints(), c.factor) << c.now;
    }
    SetClock("2026-03-02T12:20:00Z");
    Kovalto::Networking::Campaign campaign;
    campaign.id = 7;
    campaign.points = 50;
    // 12:20 is inside the window, so 50 * 3 = 150. Five minutes after the end the same campaign is
    // worth its plain 50 again.
    EXPECT_EQ(Kovalto::DataBase::SaveOfferwallPointsData(campaign).SavePoints()._points, 150);
    SetClock("2026-03-02T12:45:00Z");
    EXPECT_EQ(Kovalto::DataBase::SaveOfferwallPointsData(campaign).SavePoints()._points, 50);

    // Kept as stored: it reads back the same after the process state is gone.
    auto stored = Event::multiplierPointsData();
    // The window is over by now, yet the data is still there: the end of the window stops the
    // factor from counting but does not delete the record.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->startTime, data.startTime);
    EXPECT_EQ(stored->multiplicationFactor, 3);
    Event::SetMultiplierPointsData(std::nullopt);
    EXPECT_FALSE(Event::multiplierPointsData());
    // With nothing stored the factor is 1, not 0, so points can be multiplied by it without a
    // check.
    EXPECT_EQ(Event::multPoints(), 1);
}

TEST_F(OfferRulesTest, AHugeFactorGivesAProductTheBookingRefuses) {
    Event::InstallMultiplierSource();
    Event::MultiplierPointsData data;
    data.multiplicationFactor = 100'000'000;
    data.timeDuration = 1800;
    data.startTime = Utc("2026-03-02T12:00:00Z");
    Event::SetMultiplierPointsData(data);
    SetClock("2026-03-02T12:01:00Z");
    Kovalto::Networking::DailyChallengeData challenge;
    challenge.points = 50;
    auto points = Kovalto::DataBase::SaveDailyChallengePoints(challenge).SavePoints()._points;
    // 50 * 100,000,000 needs more than 32 bits. Cut down to an int it would wrap to 705,032,704,
    // which is positive and in range, so a later limit check could no longer notice it.
    EXPECT_EQ(points, int64_t(5'000'000'000)); // exact, and beyond the int range
    EXPECT_GT(points, std::numeric_limits<int>::max());
}

// Sets only what the choice depends on: the id to match against the answers, the order to rank by
// and the publication date as text.
DailyChallengeData Challenge(int id, int order, const std::string& createdAt) {
    DailyChallengeData c;
    c.id = id;
    c.order = order;
    c.created_at = createdAt;
    return c;
}

// An answer as the database stores it, with its time in Unix milliseconds.
nlohmann::json Answer(int id, int64_t at) { return {{"id", id}, {"user_answer", true}, {"created_at", at}}; }

TEST_F(OfferRulesTest, TheChallengeOfferedDependsOnTheAnswersAndTheHoursSinceTheLastOne) {
    engine::WallClock::SetZone("America/Sao_Paulo");
    // Answered yesterday at 20:00 local (23:00 UTC).
    const int64_t answeredAt = 1772406000000; // 2026-03-01T23:00:00Z
    // Order differs from both id and position: challenge 2 has the highest order, 3, though it
    // stands in the middle. A choice by id or by place in the list would therefore give another
    // result.
    const std::vector<DailyChallengeData> list = {Challenge(1, 1, "2026-01-05 10:00:00"),
                                                  Challenge(2, 3, "2026-01-12 10:00:00"),
                                                  Challenge(3, 2, "2026-01-19 10:00:00")};
    // Answers are keyed by the challenge id as a string, so only challenge 1 counts as answered.
    nlohmann::json answered = {{"1", Answer(1, answeredAt)}};
    // The wait after an answer must exceed 14 hours: at exactly 14 nothing is offered, a minute
    // later challenge 2 is. Challenge 4 skips the wait, offered after 11 hours despite its order
    // of 0, because it was published after the answer.
    struct Case {
        const char* what;
        std::vector<DailyChallengeData> list;
        nlohmann::json answers;
        int64_t now;
        int expected; // 0: none
    } cases[] = {
        {"no answers: the first of the list, even an old one", list, nullptr, answeredAt, 1},
        {"09:00 the next day: nothing", list, answered, answeredAt + 13 * kHour, 0},
        {"exactly 14 hours: nothing yet", list, answered, answeredAt + 14 * kHour, 0},
        {"10:01 the next day: the highest order", list, answered, answeredAt + 14 * kHour + 60000, 2},
        {"a challenge published after the answer is offered at once",
         {Challenge(1, 1, "2026-01-05 10:00:00"), Challenge(4, 0, "2026-03-02 08:00:00")}, answered,
         answeredAt + kHour * 11, 4},
        {"all answered: none",
         {Challenge(1, 1, "2026-01-05 10:00:00")}, answered, answeredAt + 100 * kHour, 0},
        // The database hands answers keyed 1 and 2 back as an array with a null at 0.
        {"answers stored as an array",
         list, nlohmann::json::array({nullptr, Answer(1, answeredAt), Answer(2, answeredAt)}),
         answeredAt + 15 * kHour, 3},
        // An unreadable date counts as the oldest, so it never passes for a new publication.
        {"an unreadable created_at is the oldest",
         {Challenge(1, 1, "2026-01-05 10:00:00"), Challenge(5, 9, "amanhã")}, answered,
         answeredAt + kHour, 0},
    };
    for (const auto& c : cases) {
        auto chosen = CloudDB::ChooseDailyChallenge(c.list, c.answers, c.now);
        // No choice is turned into 0, which no challenge in these lists has as its id.
        EXPECT_EQ(chosen ? chosen->id : 0, c.expected) << c.what;
    }
}

TEST_F(OfferRulesTest, CompletedCampaignsAreReadFromAnObjectOrAnArray) {
    // The same record is used under every key, with 1 as its inner id. The results must therefore
    // be keyed by where a record is stored, not by the id inside it.
    nlohmann::json campaign = {{"campaing", {{"id", 1}, {"points", 50}}}, {"updated_at", 1}};
    // In an array the index is the campaign id and null marks a gap, so records at 1 and 3 give
    // two campaigns. The JSON library makes a braced list an object only if each element is a pair
    // starting with a string, hence an array here and an object below.
    auto asArray = CloudDB::CompletedCampaigns({{"offerwall_data", {nullptr, campaign, nullptr, campaign}}});
    ASSERT_EQ(asArray.size(), 2u);
    EXPECT_TRUE(asArray.count(1) && asArray.count(3));
    auto asObject = CloudDB::CompletedCampaigns({{"offerwall_data", {{"12", campaign}, {"40", campaign}}}});
    ASSERT_EQ(asObject.size(), 2u);
    EXPECT_TRUE(asObject.count(12) && asObject.count(40));
    // A null document means nothing is completed yet, and that is no error.
    EXPECT_TRUE(CloudDB::CompletedCampaigns(nullptr).empty());
    // A key that is not a number is refused with an exception, not skipped.
    EXPECT_THROW(CloudDB::CompletedCampaigns({{"offerwall_data", {{"x", campaign}}}}), nlohmann::json::exception);
}

} // namespace
