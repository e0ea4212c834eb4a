/*
 * Checks how the game's API layer turns backend replies into stored player data. Each test sets
 * the reply for a path, starts an operation, waits for its task and then reads the stored values
 * and the recorded requests. Refused or out-of-range replies must leave the stored data as it was.
 * The start-up sequence is tested last because it chains the others: the invite code, a retry of a
 * failed synchronisation, then the points.
 */
#include "engine/PlayerPrefs.h"
#include "src/backend/IndicationStatus.h"
#include "src/backend/MirelAPI.h"
#include "src/storage/MirelData.h"
#include "src/storage/PlayerPrefsExtensions.h"
#include "src/storage/SyncronizedData.h"
#include "tests/support/BackendFixture.h"

using namespace Kovalto::Networking;
using Kovalto::SyncronizedData;
using Kovalto::Data::MirelData;

namespace {

class MirelAPITest : public mirel::test::BackendFixture {
protected:
    // Returns once the task has stopped, so stored values can be read straight after. A failed
    // assertion here ends only this helper, not the calling test.
    void Await(const KovaltoRequests::TaskRef& task) {
        ASSERT_TRUE(task);
        ASSERT_TRUE(RunUntil([&] { return !task->isRunning(); }));
    }
};

TEST(IndicationStatusTest, FullBlocksOfTenArePaidFiveReaisEach) {
    struct Case {
        int pending;
        bool available;
        int cash;
        int consumed;
    } cases[] = {{25, true, 10, 20}, {9, false, 0, 0}, {10, true, 5, 10}, {0, false, 0, 0}};
    // With 25 pending there are two full blocks: 10 reais, 20 indications used and 5 left over.
    // With 9 there is no full block, so nothing is paid or used, while exactly 10 already
    // completes one.
    for (auto& c : cases) {
        IndicationStatus s(3, c.pending, {});
        EXPECT_EQ(s.is_avaliable(), c.available) << c.pending;
        EXPECT_EQ(s.GetCashValueRedeemed(), c.cash) << c.pending;
        EXPECT_EQ(s.GetAvaliablePendingIndications(), c.consumed) << c.pending;
    }
}

TEST_F(MirelAPITest, AStoredInviteCodeSendsNothing) {
    MirelData::InviteCodeUser("5550001112");
    EXPECT_EQ(MirelAPI::GenerateCodeInvite(), nullptr);
    // A few frames give an unexpected request the chance to show up.
    Frames(5);
    EXPECT_TRUE(backend->Requests().empty());
}

TEST_F(MirelAPITest, ANewInviteCodeIsStoredOnlyFromAUsableReply) {
    // The refused reply does carry a code, so this fails if the code is stored without looking at
    // the flag.
    backend->Reply("/api/invite/code", 200, R"({"success":false,"code":"9990001112"})");
    Await(MirelAPI::GenerateCodeInvite());
    EXPECT_EQ(MirelData::InviteCodeUser(), "");
    backend->Reply("/api/invite/code", 200, R"({"success":true,"code":"1234509876"})");
    Await(MirelAPI::GenerateCodeInvite());
    EXPECT_EQ(MirelData::InviteCodeUser(), "1234509876");
    // The refusal left no code stored, so the second call asked the server again.
    EXPECT_EQ(backend->Requests().size(), 2u);
}

TEST_F(MirelAPITest, VerifiedPointsAreStoredEncryptedAndAnnounced) {
    std::vector<std::optional<ResultVerifyUserPoints>> heard;
    MirelAPI::CallbackVerifyUser().AddListener([&](std::optional<ResultVerifyUserPoints> r) { heard.push_back(r); });

    // Its balance differs from the stored 0, so taking it by mistake would be visible.
    backend->Reply("/api/points/verify", 200, R"({"success":false,"points":999,"last_level":9})");
    Await(MirelAPI::SynchronizePointsWithUser());
    EXPECT_TRUE(heard.empty()) << "a refused reply raises nothing";
    EXPECT_EQ(MirelData::MirelPoints(), 0);

    backend->Reply("/api/points/verify", 200, R"({"success":true,"points":250,"last_level":14})");
    Await(MirelAPI::SynchronizePointsWithUser());
    ASSERT_EQ(heard.size(), 1u);
    ASSERT_TRUE(heard[0]);
    EXPECT_EQ(heard[0]->points, 250);
    EXPECT_EQ(MirelData::MirelPoints(), 250);
    EXPECT_EQ(MirelData::LastLevelPlayed(), 14);
    // The encrypted copy is read through the extension under the same name that must be absent
    // from the plain preferences.
    EXPECT_EQ(Kovalto::Core::Extensions::PlayerPrefsExtensions::GetIntEncrypty("MirelPoints", 0), 250);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("MirelPoints")) << "the balance copy is stored encrypted";

    backend->Reply("/api/points/verify", 200, R"({"success":true,"points":-5,"last_level":14})");
    Await(MirelAPI::SynchronizePointsWithUser());
    // Still one call: the negative balance is dropped before listeners are told.
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(MirelData::MirelPoints(), 250) << "a negative balance is not taken";

    PointDevAt("http://127.0.0.1:" + std::to_string(mirel::test::LoopbackBackend::ClosedPort()));
    Await(MirelAPI::SynchronizePointsWithUser());
    ASSERT_EQ(heard.size(), 2u);
    // Listeners must accept an empty value. It means the request failed, and the stored balance is
    // left alone.
    EXPECT_FALSE(heard[1]) << "a failed request is announced without a reply";
    EXPECT_EQ(MirelData::MirelPoints(), 250);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "connect"));
}

TEST_F(MirelAPITest, AGainAddsTheReturnedPointsAndSendsTheAmountWithAPoint) {
    MirelData::MirelPoints(100);
    backend->Reply("/api/points/gain", 200, R"({"success":true,"points":35})");
    Await(MirelAPI::SetPointsGainType("paypal", 2.5f));
    // What counts is the 35 in the reply, not the 2.5 that was sent: 100 + 35 = 135.
    EXPECT_EQ(MirelData::MirelPoints(), 135);
    ASSERT_EQ(backend->Requests().size(), 1u);
    EXPECT_NE(backend->Requests()[0].target.find("points=2.5"), std::string::npos) << backend->Requests()[0].target;

    // This is the largest 32-bit int, so adding it to 135 would overflow.
    backend->Reply("/api/points/gain", 200, R"({"success":true,"points":2147483647})");
    Await(MirelAPI::SetPointsGainType("paypal", 1));
    EXPECT_EQ(MirelData::MirelPoints(), 135) << "a gain that overflows the balance is refused";
    backend->Reply("/api/points/gain", 200, R"({"success":false,"points":35})");
    Await(MirelAPI::SetPointsGainType("paypal", 1));
    EXPECT_EQ(MirelData::MirelPoints(), 135);

    // A PayPal transfer reports its debit: the balance goes down, never below 0.
    backend->Reply("/api/points/gain", 200, R"({"success":true,"points":-100})");
    Await(MirelAPI::SetPointsGainType("paypal_transfer_x", -100));
    // 135 - 100 = 35.
    EXPECT_EQ(MirelData::MirelPoints(), 35);
    EXPECT_NE(backend->Requests().back().target.find("points=-100"), std::string::npos);
    // One more than the balance holds: 35 - 36 would be -1, so the debit is not applied even in
    // part.
    backend->Reply("/api/points/gain", 200, R"({"success":true,"points":-36})");
    Await(MirelAPI::SetPointsGainType("paypal_transfer_y", -36));
    EXPECT_EQ(MirelData::MirelPoints(), 35) << "a debit beyond the balance is refused";
}

TEST_F(MirelAPITest, StartingRetriesAFailedSynchronisationBeforeAskingForPoints) {
    backend->Reply("/api/invite/code", 200, R"({"success":true,"code":"1112223334"})");
    backend->Reply("/api/user/synchronize", 500, R"({"success":false})");
    backend->Reply("/api/points/verify", 200, R"({"success":true,"points":7,"last_level":2})");
    // The retry depends on this flag, so it has to be set before the start-up runs.
    SyncronizedData::IsFailedLastSyncronized(true);

    int done = 0;
    MirelAPI::Inicialize([&] { ++done; });
    // The completion callback comes even though the synchronisation fails, so a waiting caller is
    // not stuck.
    ASSERT_TRUE(RunUntil([&] { return done == 1; }));
    EXPECT_TRUE(MirelAPI::isInicilized());
    EXPECT_EQ(backend->Paths(), (std::vector<std::string>{"/api/invite/code", "/api/user/synchronize"}))
        << "a synchronisation that still fails skips the points";

    backend->Clear();
    // Only this reply changes; those for the other paths remain in place. No invite request is
    // expected this time because the first start stored the code.
    backend->Reply("/api/user/synchronize", 200, R"({"success":true})");
    auto again = MirelAPI::InicializeAsync([&] { ++done; });
    // The coroutine has to be handed to a host that runs it, and ownership moves along with it.
    engine::Routines::StaticHost().StartRoutine(std::move(again));
    ASSERT_TRUE(RunUntil([&] { return done == 2; }));
    EXPECT_FALSE(SyncronizedData::IsFailedLastSyncronized());
    // The verified balance changes the local points, and every change is reported back.
    ASSERT_TRUE(RunUntil([&] { return backend->Requests().size() == 3; }));
    EXPECT_EQ(backend->Paths(),
              (std::vector<std::string>{"/api/user/synchronize", "/api/points/verify", "/api/user/synchronize"}));
    // Position 2 follows the device id and the last level. The 7 is the balance just verified.
    EXPECT_EQ(backend->Requests()[2].query[2], (std::pair<std::string, std::string>{"points", "7"}));
}

} // namespace
