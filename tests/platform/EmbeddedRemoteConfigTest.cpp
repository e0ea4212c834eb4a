/*
 * Checks how remote values convert to other types, and how a fetch behaves when its service file
 * is staged to fail, read normally or damaged. Two instances share one folder: `console` changes
 * the service side, and `phone` fetches and then activates, as a client would. A fetched value is
 * read only after both steps.
 */
#include "platform/remoteconfig/EmbeddedRemoteConfig.h"
#include "tests/support/EngineTest.h"

#include <fstream>

using platform::ConfigValue;
using platform::EmbeddedRemoteConfig;

namespace {

using EmbeddedRemoteConfigTest = mirel::test::EngineTest;

TEST_F(EmbeddedRemoteConfigTest, ValuesConvertToTheTypeAsked) {
    // One raw value with the result expected from each of the three conversions.
    struct Case {
        nlohmann::json raw;
        int64_t asLong;
        std::string asString;
        bool asBool;
    } cases[] = {
        {nullptr, 0, "", false},     {"mirel", 0, "mirel", false}, {"42", 42, "42", false},
        {" 7 ", 7, " 7 ", false},    {"true", 0, "true", true},    {"Yes", 0, "Yes", true},
        {true, 1, "true", true},     {false, 0, "false", false},   {12, 12, "12", true},
        {2.9, 2, "2.9", true},       {"1e30", 0, "1e30", false},   {"9999999999", 9999999999, "9999999999", false},
    };
    // Text and numbers follow different rules: the text "42" is false as a boolean while the
    // number 12 is true, and the number 2.9 is cut to 2 while the text "1e30" gives 0. Spaces
    // around " 7 " are ignored for the number but kept in the string, and 9999999999 shows that
    // the range goes beyond 32 bits.
    for (auto& c : cases) {
        ConfigValue v(c.raw);
        EXPECT_EQ(v.LongValue(), c.asLong) << c.raw.dump();
        EXPECT_EQ(v.StringValue(), c.asString) << c.raw.dump();
        EXPECT_EQ(v.BooleanValue(), c.asBool) << c.raw.dump();
    }
}

TEST_F(EmbeddedRemoteConfigTest, TheServiceFileIsSharedAndAStagedFaultIsSpentOnce) {
    const std::string folder = TempDir("remote");
    auto console = std::make_shared<EmbeddedRemoteConfig>(folder);
    // The clock is fixed at 1000, so the end of the throttling can be checked exactly.
    auto phone = std::make_shared<EmbeddedRemoteConfig>(folder, [] { return int64_t{1000}; });
    ASSERT_TRUE(console->SetRemoteValue("GameCode", "outro"));
    ASSERT_TRUE(console->FailNextFetch(platform::FetchFault::Throttled));

    // Runs one fetch and then an activation, even when the fetch failed, so each check below also
    // shows what activating leaves in place.
    auto fetch = [&] {
        bool done = false;
        phone->FetchAsync(0, [&] { done = true; });
        EXPECT_FALSE(done) << "completions come on a later frame";
        EXPECT_TRUE(engine::Engine::RunUntil([&] { return done; }, 1));
        bool activated = false;
        phone->ActivateAsync([&](bool) { activated = true; });
        EXPECT_TRUE(engine::Engine::RunUntil([&] { return activated; }, 1));
    };
    fetch();
    EXPECT_EQ(phone->Info().lastFetchStatus, platform::LastFetchStatus::Failure);
    EXPECT_EQ(phone->Info().lastFetchFailureReason, platform::FetchFailureReason::Throttled);
    EXPECT_EQ(phone->Info().throttledEndTimeMs, 1000 + EmbeddedRemoteConfig::kThrottleMs);
    EXPECT_EQ(phone->GetValue("GameCode").StringValue(), "");

    // The staged fault was used up by the first fetch, so this one reads the value that had been
    // there all along.
    fetch();
    EXPECT_EQ(phone->Info().lastFetchStatus, platform::LastFetchStatus::Success);
    EXPECT_EQ(phone->GetValue("GameCode").StringValue(), "outro");

    // A damaged service file fails the fetch and keeps what was activated.
    std::ofstream(console->FilePath()) << "{not json";
    fetch();
    EXPECT_EQ(phone->Info().lastFetchFailureReason, platform::FetchFailureReason::Error);
    EXPECT_EQ(phone->GetValue("GameCode").StringValue(), "outro");
    std::string error;
    // A write to the damaged file is refused too, and the error names the file.
    EXPECT_FALSE(console->SetRemoteValue("GameCode", "x", &error));
    EXPECT_NE(error.find("remote.json"), std::string::npos) << error;
}

} // namespace
