// The deep-link service, the router and the link parser.
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/MainThread.h"
#include "platform/links/EmbeddedDeepLinks.h"
#include "src/invites/DynamicLinkManager.h"
#include "src/invites/InviteLink.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kovalto::Invites::DynamicLinkManager;
using Kovalto::Invites::LinkParams;
using platform::EmbeddedDeepLinks;
using platform::IDeepLinkService;

// Keeps the received parameter sets in arrival order, so a test can check both how many links came
// through and what each one carried.
struct Recording : Kovalto::Invites::IDynamicLinkEventReceived {
    std::vector<LinkParams> received;
    void StartEvent(const LinkParams& params) override { received.push_back(params); }
};

class InviteLinksTest : public mirel::test::EngineTest {};

// Each row changes one thing about a link that would otherwise be accepted. The code has to be
// exactly ten digits: nine, eleven, or ten characters with a letter among them give no code. The
// "#top" fragment is cut off before the digits are judged. The last row has the right path and
// code but no scheme or host, and that is refused too.
TEST_F(InviteLinksTest, OnlyATenDigitCodeOnTheInvitePathIsTaken) {
    struct Case {
        const char* link;
        std::optional<std::string> code;
    } cases[] = {
        {"https://mirel.kovalto.com/invite-friends?invite_code=0123456789", "0123456789"},
        {"https://mirel.kovalto.com/invite-friends?invite_code=0123456789#top", "0123456789"},
        {"https://mirel.kovalto.com/invite-friends?invite_code=012345678", std::nullopt},
        {"https://mirel.kovalto.com/invite-friends?invite_code=01234567890", std::nullopt},
        {"https://mirel.kovalto.com/invite-friends?invite_code=01234a6789", std::nullopt},
        {"https://mirel.kovalto.com/invite-friends?invite_code=../../x/y", std::nullopt},
        {"https://mirel.kovalto.com/invite-friends?invite_code=", std::nullopt},
        {"https://mirel.kovalto.com/invite-friends?code=0123456789", std::nullopt},
        {"https://mirel.kovalto.com/other?invite_code=0123456789", std::nullopt},
        {"invite-friends?invite_code=0123456789", std::nullopt},
    };
    // The link is streamed into the message because the table rows have no names; a failure then
    // shows which link broke.
    for (const auto& c : cases)
        EXPECT_EQ(Kovalto::Invites::InviteCodeOfLink(c.link), c.code) << c.link;
}

// The wrapped address is the value of the "link" parameter. In the first case it is not escaped
// and has its own "?invite_code=...", which must survive the split of the outer query. In the
// second case it is percent-encoded, so %3A%2F%2F has to come back as "://" and %3D as "=". A link
// with no such parameter is returned unchanged.
TEST_F(InviteLinksTest, ALongLinkLeadsToTheDeepLinkItCarries) {
    EXPECT_EQ(EmbeddedDeepLinks::DeepLinkOf(
                  "https://mirel.page.link/?apn=com.kovalto.mirel&referrer=utm_source=mgm-u1"
                  "&utm_medium=cpc&anid=admob&link=https://mirel.kovalto.com/invite-friends?"
                  "invite_code=0123456789"),
              "https://mirel.kovalto.com/invite-friends?invite_code=0123456789");
    EXPECT_EQ(
        EmbeddedDeepLinks::DeepLinkOf("https://mirel.page.link/?link=https%3A%2F%2Fm.com%2Finvite-friends%3F"
                                      "invite_code%3D5550001111"),
        "https://m.com/invite-friends?invite_code=5550001111");
    EXPECT_EQ(EmbeddedDeepLinks::DeepLinkOf("https://m.com/invite-friends?invite_code=1"),
              "https://m.com/invite-friends?invite_code=1");
}

TEST_F(InviteLinksTest, ALateReceiverGetsTheBufferedLinkAndAReplacementGetsNoReplay) {
    // Nobody is subscribed yet, so the link is held under its path, "/invite-friends", which is
    // also the key receivers subscribe with.
    DynamicLinkManager::OnDynamicLink("https://m.com/invite-friends?invite_code=0123456789");
    auto first = std::make_shared<Recording>();
    // The last argument asks for replay of a held link. Delivery happens inside this call, which
    // is why the size is checked without running any frames.
    DynamicLinkManager::SubscribeEvent("/invite-friends", first, true);
    ASSERT_EQ(first->received.size(), 1u);
    EXPECT_EQ(first->received[0].at("invite_code"), "0123456789");

    auto second = std::make_shared<Recording>();
    // Subscribing to the same path again replaces the first receiver. Replay is requested here
    // too, yet nothing arrives, because the held link was already handed out once.
    DynamicLinkManager::SubscribeEvent("/invite-friends", second, true);
    EXPECT_TRUE(second->received.empty());
    // The buffer stays, and the next link goes to the replacement only.
    EXPECT_EQ(DynamicLinkManager::dictionaryBuffferLink().count("/invite-friends"), 1u);
    DynamicLinkManager::OnDynamicLink("https://m.com/invite-friends?invite_code=1111111111");
    // The count of the first receiver must stay at 1; a 2 here would mean that both receivers are
    // still attached.
    EXPECT_EQ(first->received.size(), 1u);
    ASSERT_EQ(second->received.size(), 1u);
    EXPECT_EQ(second->received[0].at("invite_code"), "1111111111");

    auto other = std::make_shared<Recording>();
    // Without replay a receiver still gets links that arrive after it subscribed, here one for
    // "/other".
    DynamicLinkManager::SubscribeEvent("/other", other, false);
    DynamicLinkManager::OnDynamicLink("https://m.com/other?a=1");
    EXPECT_EQ(other->received.size(), 1u);
    auto noReplay = std::make_shared<Recording>();
    DynamicLinkManager::OnDynamicLink("https://m.com/third?a=1");
    // The order is reversed for "/third": the link comes first, and a receiver that declines
    // replay must not see it.
    DynamicLinkManager::SubscribeEvent("/third", noReplay, false);
    EXPECT_TRUE(noReplay->received.empty());
}

// The services in a test are built on the same fresh folder, so a second object on that folder can
// play a restarted app or another device.
class DeepLinkServiceTest : public mirel::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = TempDir("links");
    }
    std::string dir;
};

TEST_F(DeepLinkServiceTest, ALaunchLinkReachesTheFirstSubscriberOnALaterFrameUntilItIsRemoved) {
    auto links = std::make_shared<EmbeddedDeepLinks>(dir);
    // The service stores the inner deep link, not the page link that was opened, so the extra must
    // equal the value of "link".
    links->Open("https://mirel.page.link/?apn=x&link=https://m.com/invite-friends?invite_code=0123456789");
    EXPECT_EQ(links->IntentExtras().at(IDeepLinkService::kLinkDataExtra),
              "https://m.com/invite-friends?invite_code=0123456789");
    std::vector<std::string> got;
    links->SubscribeLinkReceived([&](const std::string& url) { got.push_back(url); });
    EXPECT_TRUE(got.empty()); // never inside the call
    // Delivery is queued to a later frame, so frames have to be run before the result is read. The
    // comparison with a whole vector also proves that the link came exactly once.
    engine::Engine::RunFrames(2);
    ASSERT_EQ(got, std::vector<std::string>{"https://m.com/invite-friends?invite_code=0123456789"});

    // Handled and removed: a new subscriber (the app started again) does not get it again.
    links->RemoveIntentExtra(IDeepLinkService::kLinkDataExtra);
    // Both extras are cleared before the second subscription; an extra left behind would be a
    // launch link to deliver again.
    links->RemoveIntentExtra(IDeepLinkService::kReferralBundleExtra);
    std::vector<std::string> later;
    links->SubscribeLinkReceived([&](const std::string& url) { later.push_back(url); });
    engine::Engine::RunFrames(2);
    EXPECT_TRUE(later.empty());
    // The first subscriber is still attached during the extra frames and must not receive a second
    // copy either.
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(DeepLinkServiceTest, AShortLinkOpensOnAnotherDeviceAndFaultsAnswerWithoutALink) {
    // The referrer and ad parameters belong to the outer link only; resolving the short link must
    // give just the value of "link".
    const std::string longLink =
        "https://mirel.page.link/?apn=x&referrer=utm_source=mgm-u1&utm_medium=cpc&anid=admob&link=https://"
        "m.com/"
        "invite-friends?invite_code=0123456789";
    auto links = std::make_shared<EmbeddedDeepLinks>(dir);
    auto op = links->GetShortLinkAsync(longLink, platform::ShortLinkPathLength::Short);
    // The task is still pending right after the call; it completes only as frames run, so callers
    // cannot read the short link at once.
    EXPECT_FALSE(op->task->IsCompleted());
    engine::Engine::RunFrames(2);
    ASSERT_TRUE(op->task->IsCompletedSuccessfully());
    // A search from the end limited to position 0 can only match at the start, so a result of 0
    // means "begins with the short host".
    EXPECT_EQ(op->shortLink.rfind(EmbeddedDeepLinks::kShortHost, 0), 0u);
    // Asking again for the same long link must give the same short link, not a new one for each
    // request.
    auto again = links->GetShortLinkAsync(longLink, platform::ShortLinkPathLength::Short);
    engine::Engine::RunFrames(2);
    EXPECT_EQ(again->shortLink, op->shortLink);

    auto other = std::make_shared<EmbeddedDeepLinks>(dir); // another phone, the same service
    EXPECT_EQ(other->Resolve(op->shortLink), "https://m.com/invite-friends?invite_code=0123456789");
    // An unknown short code resolves to an empty string instead of failing.
    EXPECT_EQ(other->Resolve(std::string(EmbeddedDeepLinks::kShortHost) + "nothing"), "");

    ASSERT_TRUE(other->SetMode(platform::ShortLinkMode::Error));
    // Both requests are made before any frame runs, with the mode changed in between. One must
    // fault and the other be cancelled, so each request keeps the mode that was set when it was
    // made, not the one in force when it completes.
    auto failed = other->GetShortLinkAsync(longLink, platform::ShortLinkPathLength::Short);
    ASSERT_TRUE(other->SetMode(platform::ShortLinkMode::Cancel));
    auto cancelled = other->GetShortLinkAsync(longLink, platform::ShortLinkPathLength::Short);
    engine::Engine::RunFrames(2);
    EXPECT_TRUE(failed->task->IsFaulted());
    EXPECT_TRUE(cancelled->task->IsCanceled());
    // The mode is the service's, kept across restarts.
    EXPECT_EQ(std::make_shared<EmbeddedDeepLinks>(dir)->Mode(), platform::ShortLinkMode::Cancel);
}

} // namespace
