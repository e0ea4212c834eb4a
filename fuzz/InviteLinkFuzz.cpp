// Links the phone opens are outside input: whatever arrives, nothing crashes and the only code
// the invite receiver ever takes is one of exactly 10 digits.
#include "platform/links/EmbeddedDeepLinks.h"
#include "src/invites/BaseEventInviteCodeReceived.h"
#include "src/invites/DynamicLinkManager.h"
#include "src/invites/InviteLink.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace {

bool TenDigits(const std::string& code) {
    if (code.size() != 10) return false;
    for (char c : code)
        if (c < '0' || c > '9') return false;
    return true;
}

class Recorder : public Kovalto::Invites::BaseEventInviteCodeReceived {
public:
    std::optional<std::string> taken;

protected:
    void InviteCodeReceivedEvent(const std::string& code) override { taken = code; }
};

void Check(const std::string& url, Recorder& receiver) {
    const std::string deepLink = platform::EmbeddedDeepLinks::DeepLinkOf(url);
    for (const std::string& link : {url, deepLink})
        if (auto code = Kovalto::Invites::InviteCodeOfLink(link); code && !TenDigits(*code)) __builtin_trap();
    receiver.taken.reset();
    Kovalto::Invites::DynamicLinkManager::OnDynamicLink(deepLink);
    if (receiver.taken && !TenDigits(*receiver.taken)) __builtin_trap();
    // The router keeps the last parameters per path: not across inputs.
    Kovalto::Invites::DynamicLinkManager::dictionaryBuffferLink().clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto receiver = [] {
        auto r = std::make_shared<Recorder>();
        r->SubscribeInviteFriendsEvent();
        return r;
    }();
    std::string input(reinterpret_cast<const char*>(data), size);
    Check(input, *receiver);
    Check("https://mirel.kovalto.com/invite-friends?invite_code=" + input, *receiver);
    Check("https://mirel.page.link/"
          "?apn=com.kovalto.mirel&referrer=utm_source=mgm-u1&utm_medium=cpc&anid=admob&link="
          "https://mirel.kovalto.com/invite-friends?" +
              input,
          *receiver);
    return 0;
}
