// The client's catalogue of backend calls against the backend stand-in, as a session uses them:
// the shipped URL table and remote defaults, the device culture pt-BR, replies read as usable.
#include "devserver/Backend.h"
#include "devserver/DevServer.h"
#include "src/backend/KovaltoRequests.h"
#include "src/storage/MirelData.h"
#include "tests/support/BackendFixture.h"

using namespace Kovalto::Networking;
using K = KovaltoRequests;

namespace {

// Runs the client's real request code over HTTP against a DevServer started for each test. An
// operation is started with a callback, Run or RunBase waits until that callback has reported, and
// the test then looks at the typed result. The base fixture has a canned server of its own, so the
// client is redirected to this one during SetUp.
class ClientAgainstBackendTest : public mirel::test::BackendFixture {
protected:
    // The base fixture comes first, since the redirect at the end has to replace the address the
    // client would use otherwise.
    void SetUp() override {
        BackendFixture::SetUp();
        mirel::devserver::DevServerOptions options;
        options.serverDir = TempDir("server");
        options.keepAlive = true;
        server = std::make_unique<mirel::devserver::DevServer>(options);
        server->Start();
        PointDevAt(server->BaseUrl());
    }
    // The server is released last, so it still exists while the base fixture is torn down.
    void TearDown() override {
        BackendFixture::TearDown();
        server.reset();
    }

    // Runs one operation and returns its result once it has reported.
    template <class T> ServerResult<T> Run(const std::function<K::TaskRef(K::Callback<T>)>& start) {
        // The callback writes to this local by reference, so the report has to arrive while the
        // function is waiting. If none comes, the caller gets a ConnectionError result with no
        // record in it, and the checks fail without reading an empty value.
        std::optional<ServerResult<T>> got;
        auto task = start([&got](ServerResult<T> r) { got = std::move(r); });
        EXPECT_TRUE(RunUntil([&] { return got.has_value(); }));
        return got.value_or(ServerResult<T>(std::nullopt, RequestStatus::ConnectionError, "no reply"));
    }
    // For operations that report no record, so isSuccess is all a caller can check.
    ServerResultBase RunBase(const std::function<K::TaskRef(K::BaseCallback)>& start) {
        std::optional<ServerResultBase> got;
        auto task = start([&got](ServerResultBase r) { got = r; });
        EXPECT_TRUE(RunUntil([&] { return got.has_value(); }));
        return got.value_or(ServerResultBase(RequestStatus::ConnectionError, "no reply"));
    }
    // A reply that the client may use: the transfer and the record read, and `success`.
    template <class T> static bool Usable(const ServerResult<T>& r) {
        // The order matters: the record may be absent when isSuccess is false, so it is read only
        // after that test.
        return r.isSuccess && r.result->success;
    }

    std::unique_ptr<mirel::devserver::DevServer> server;
};

// The values are full of characters with a meaning in a URL. Sent unescaped, the & in the name
// would end the argument, # would cut off the rest, and a + may be read as a space. The accents
// need UTF-8 escapes.
UserForm Form() {
    UserForm u;
    u.name = "Zé & Ana?x=1#frag";
    u.email = "ze+ana@example.com";
    u.bith_date = "31/12/1990";
    u.cep = "01001-000";
    u.gender = "M";
    u.phone = "+55 (11) 9 8765-4321";
    u.address = "Rua A, 10 & B";
    u.number = "10";
    u.city = "São Paulo";
    u.country = "BR";
    u.neighborhood = "Sé";
    u.state = "SP";
    return u;
}

TEST_F(ClientAgainstBackendTest, EveryOperationOfTheClientIsAnsweredUsably) {
    using Kovalto::Data::MirelData;
    // This local hides the fixture member of the same name, which is why the last check writes
    // this->backend.
    auto& backend = server->backend();
    MirelData::MirelPoints(300);
    MirelData::LastLevelPlayed(7);

    // Synchronising comes first because it carries the local 300 points and level 7 to the server;
    // the next call reads them back.
    EXPECT_TRUE(RunBase([](auto cb) { return K::SynchronizeUser(cb); }).isSuccess);
    auto verified = Run<ResultVerifyUserPoints>([](auto cb) { return K::SynchronizePointsWithUser(cb); });
    ASSERT_TRUE(Usable(verified)) << verified.error;
    EXPECT_EQ(verified.result->points, 300);
    EXPECT_EQ(verified.result->last_level, 7);

    auto code = Run<ResultGenerateInviteCode>([](auto cb) { return K::GenerateInviteCode(cb); });
    ASSERT_TRUE(Usable(code));
    EXPECT_EQ(code.result->code.size(), 6u);

    EXPECT_TRUE(Usable(Run<BaseRequest>([](auto cb) { return K::UserRegister(Form(), cb); })));
    auto confirmed = Run<ConfirmEmail>([](auto cb) { return K::UserCheckConfirmEmail(cb); });
    // The two flags differ here: the reply arrived and was read, while its answer is no.
    EXPECT_TRUE(confirmed.isSuccess);
    EXPECT_FALSE(confirmed.result->success) << "not confirmed before the mailed link is opened";

    auto offers = Run<OfferWall>([](auto cb) { return K::GetOfferWall(cb); });
    ASSERT_TRUE(Usable(offers));
    ASSERT_EQ(offers.result->campaigns.size(), 2u);
    auto first = offers.result->campaigns[0];
    EXPECT_TRUE(RunBase([&](auto cb) { return K::OfferWallSetAnswer(first, cb); }).isSuccess);

    auto challenges = Run<DailyChallenges>([](auto cb) { return K::GetDailyChallenges(cb); });
    ASSERT_TRUE(Usable(challenges));
    EXPECT_EQ(challenges.result->data.size(), 3u);
    auto today = Run<ChallengeData>([](auto cb) { return K::GetDailyChallenge(cb); });
    ASSERT_TRUE(Usable(today));
    auto challenge = *today.result;
    EXPECT_TRUE(Usable(Run<BaseRequest>(
        [&](auto cb) { return K::SetAnswerDailyChallenge(challenge, challenge.points, cb); })));

    // The reply repeats the amount booked, -100, and not the balance that results from it.
    auto gain = Run<ResultPointsGain>(
        [](auto cb) { return K::SynchronizePointsGain("paypal_transfer_ab", -100, cb); });
    ASSERT_TRUE(Usable(gain)) << gain.error;
    EXPECT_EQ(gain.result->points, -100);
    PayPalUser paypal;
    // Assigns just the UserForm part of the object; the PayPal address is a member of its own and
    // is set afterwards.
    static_cast<UserForm&>(paypal) = Form();
    paypal.email_paypal = "ze.pp@example.com";
    EXPECT_TRUE(
        Usable(Run<ResultTradePoints>([&](auto cb) { return K::SetFormPaypal(paypal, 50, true, cb); })));
    PixUser pix;
    static_cast<UserForm&>(pix) = Form();
    pix.keyType = KeyType::PhoneNumber;
    pix.key = "+55 11 98765-4321";
    auto traded = Run<ResultTradePoints>([&](auto cb) { return K::SetFormPixTradePoints(pix, "20", cb); });
    ASSERT_TRUE(Usable(traded));
    Product product;
    product.id = 3;
    product.price = 10;
    auto status =
        Run<Kovalto::Networking::StatusProduct>([&](auto cb) { return K::StatusProduct(product, cb); });
    ASSERT_TRUE(Usable(status));
    EXPECT_EQ(status.result->status, Status::not_exchanged);
    auto order =
        Run<ServerRequests::Dictionary>([&](auto cb) { return K::SetFormProduct(product, Form(), cb); });
    ASSERT_TRUE(order.isSuccess);
    EXPECT_EQ(order.result->at("success"), true);
    // Checking the product's status changes no points, so the balance after the order is the one
    // after the Pix trade less the price of 10.
    EXPECT_EQ(order.result->at("points"), traded.result->points - 10);
    EXPECT_TRUE(RunBase([](auto cb) { return K::SetTransferPoints(5, cb); }).isSuccess);
    EXPECT_TRUE(Usable(Run<MemberGetMemberStatus>([](auto cb) { return K::GetIndications(cb); })));
    EXPECT_TRUE(Usable(Run<StatusInserCode>([](auto cb) { return K::GetStatusInserCode(cb); })));
    EXPECT_TRUE(Usable(Run<BaseRequest>([](auto cb) {
        return K::UserBeeleads("ze+ana@example.com", "Zé & Ana", "M", "1990-12-31", "+5511987654321", cb);
    })));

    // The player's series, through the remote-configured templates.
    const std::string player = "player-7";
    // Has to come before the check-in calls, which the backend refuses for a player it does not
    // know.
    EXPECT_TRUE(Usable(Run<CreateCheckInOrWatchAndEarnUser>(
        [&](auto cb) { return K::CreateCheckInOrWatchAndEarnUser(player, cb); })));
    auto checkIn = Run<CheckIn>([&](auto cb) { return K::GetCheckIn(player, cb); });
    ASSERT_TRUE(Usable(checkIn));
    EXPECT_EQ(checkIn.result->awards.size(), 7u);
    // The count and the day go back just as the server gave them, which is the pair it accepts for
    // today.
    auto series = *checkIn.result;
    EXPECT_TRUE(Usable(Run<SetCheckIn>(
        [&](auto cb) { return K::SetCheckIn(player, series.checkInDays, series.currentDay, cb); })));
    // Set directly because a whole check-in series pays 3.60, below the minimum of 5.00. The
    // withdrawal must then ask for exactly this balance.
    backend.Set("checkin/" + player + "/balance", "12.50");
    EXPECT_EQ(Run<BalanceCheckIn>([&](auto cb) { return K::GetBalanceCheckIn(player, cb); }).result->balance,
              12.5f);
    auto withdrawn = Run<WithdrawCheckIn>([&](auto cb) {
        return K::WithdrawCheckIn(player, "Zé", "ze@example.com", KeyType::PhoneNumber, "+5511987654321",
                                  "+5511987654321", 12.5f, cb);
    });
    ASSERT_TRUE(Usable(withdrawn)) << withdrawn.result->status;
    // The device culture would write 12,50, which the backend rejects with status 400, so the
    // client has to format the amount with a point and two decimals.
    EXPECT_EQ(backend.Requests("/api/checkin/withdraw").back().query.args[2].second, "12.50");

    EXPECT_TRUE(Usable(Run<WatchAndEarn>([&](auto cb) { return K::GetWatchAndEarn(player, cb); })));
    // Five views are needed before the rescue that follows is accepted.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(
            Usable(Run<SetWatchAndEarnSeen>([&](auto cb) { return K::SetWatchAndEarnSeen(player, cb); })));
    EXPECT_TRUE(Usable(Run<RescueWatchAndEarn>([&](auto cb) { return K::RescueWatchAndEarn(player, cb); })));
    // Exactly the minimum, which is enough for a withdrawal.
    backend.Set("watch/" + player + "/balance", "5.00");
    EXPECT_TRUE(
        Usable(Run<BalanceWatchAndEarn>([&](auto cb) { return K::GetBalanceWatchAndEarn(player, cb); })));
    EXPECT_TRUE(Usable(Run<WithdrawWatchAndEarn>([&](auto cb) {
        return K::WithdrawWatchAndEarn(player, "Zé", "ze@example.com", KeyType::Email, "ze@example.com",
                                       "+5511987654321", 5.0f, cb);
    })));
    // Nothing went to the fixture's own canned server: every call reached the stand-in.
    EXPECT_TRUE(this->backend->Requests().empty());
}

} // namespace
