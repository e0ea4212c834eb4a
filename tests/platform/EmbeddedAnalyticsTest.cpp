/*
 * Sends events through the three analytics interfaces that one `Open` call provides, `service`,
 * `engine` and `engineNext`, and reads them back from the recorder that belongs to each. Each test
 * uses its own temporary folder, since the records are kept on disk and outlive the object that
 * wrote them. The tests also cover a half-written line, staged answers, tasks that finish on a
 * later frame and a folder that cannot be used.
 */
#include "platform/analytics/EmbeddedAnalytics.h"
#include "tests/support/EngineTest.h"

#include <fstream>

namespace {

class EmbeddedAnalyticsTest : public mirel::test::EngineTest {};

TEST_F(EmbeddedAnalyticsTest, RecordsSurviveReopeningAndALineTornByACrashIsSkipped) {
    std::string dir = TempDir("analytics");
    {
        // The inner scope ends this instance before the file is damaged and opened again.
        auto a = platform::EmbeddedAnalytics::Open(dir);
        a->service->LogEvent("loginUser", {{"id", std::string("u1")}, {"n", std::int64_t{3}}, {"x", 1.5}});
    }
    // A crash in the middle of the next line.
    std::ofstream(dir + "/cloud.jsonl", std::ios::app) << R"({"event":"torn","par)";
    auto a = platform::EmbeddedAnalytics::Open(dir);
    EXPECT_EQ(a->Recorder("cloud")->Records().size(), 1u); // the torn tail is not read
    // Logged after the torn tail: it must become a record of its own instead of being joined to
    // the half line.
    a->service->LogEvent("logoutUser");
    auto records = a->Recorder("cloud")->Records();
    ASSERT_EQ(records.size(), 2u);
    // Parameters keep their types: 3 stays an integer and 1.5 a fraction, neither turned into
    // text.
    EXPECT_EQ(records[0]["parameters"].dump(), R"({"id":"u1","n":3,"x":1.5})");
    EXPECT_EQ(records[1]["event"], "logoutUser");
    EXPECT_EQ(a->Recorder("nope"), nullptr);
}

TEST_F(EmbeddedAnalyticsTest, TheOlderInterfaceAnswersTheStagedCodeAndRecordsOnlyWhatWasSent) {
    auto a = platform::EmbeddedAnalytics::Open(TempDir("analytics"));
    EXPECT_EQ(a->engine->CustomEvent("a"), platform::AnalyticsResult::Ok);
    a->engine->SetResult(platform::AnalyticsResult::AnalyticsDisabled);
    EXPECT_EQ(a->engine->CustomEvent("b", {{"k", 1}}), platform::AnalyticsResult::AnalyticsDisabled);
    EXPECT_STREQ(platform::AnalyticsResultName(platform::AnalyticsResult::AnalyticsDisabled),
                 "AnalyticsDisabled");
    // Only "a" is kept: "b" was answered with AnalyticsDisabled, so it does not count as sent.
    EXPECT_EQ(a->Recorder("engine")->Records().size(), 1u);
}

TEST_F(EmbeddedAnalyticsTest, TheNewerInterfaceAnswersOnALaterFrame) {
    auto a = platform::EmbeddedAnalytics::Open(TempDir("analytics"));
    a->engineNext->SetRequiredConsents({"analytics"});
    auto started = a->engineNext->StartServices({"uid-9"});
    auto consents = a->engineNext->CheckForRequiredConsents();
    EXPECT_FALSE(started->IsCompleted());
    EXPECT_FALSE(consents->task->IsCompleted());
    Frames(1);
    EXPECT_TRUE(started->IsCompletedSuccessfully());
    EXPECT_EQ(consents->consents, std::vector<std::string>{"analytics"});
    a->engineNext->RecordEvent("levelStarted", {{"levelId", std::string("4")}});
    // The user id given to StartServices is added to the record, though the event itself did not
    // pass it.
    EXPECT_EQ(a->Recorder("engine-beta")->Records().back()["userId"], "uid-9");
}

TEST_F(EmbeddedAnalyticsTest, AnUnwritableFolderIsLoggedAndNothingThrows) {
    std::string dir = TempDir("analytics");
    std::ofstream(dir + "/blocker") << "a file where the folder should be";
    // The path names a regular file, so no folder can be made there; Open still returns a usable
    // object.
    auto a = platform::EmbeddedAnalytics::Open(dir + "/blocker");
    EXPECT_NO_THROW(a->service->LogEvent("x"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Record not kept"));
}

} // namespace
