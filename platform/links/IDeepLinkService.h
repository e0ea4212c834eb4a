#pragma once
// The deep-link service: links the phone opens for the app arrive through LinkReceived, and long
// links can be shortened. On Android a link reaches the app as two extras of the current
// activity's intent (the link data and the referral bundle); the service reads them when someone
// subscribes, so the app removes them once handled or the same link comes again.
#include "engine/Task.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class ShortLinkPathLength { Default, Short, Unguessable };

struct ShortLinkOperation {
    // Ends RanToCompletion with shortLink, Faulted with the error, or Canceled.
    engine::Task task = engine::MakeTask();
    std::string shortLink;
    std::vector<std::string> warnings;
};

class IDeepLinkService {
public:
    static constexpr const char* kLinkDataExtra = "mirel.links.LINK_DATA";
    static constexpr const char* kReferralBundleExtra = "mirel.links.REFERRAL_BUNDLE";

    using LinkHandler = std::function<void(const std::string& url)>;

    virtual ~IDeepLinkService() = default;
    // The handler gets the deep link (the address the link leads to inside the app), on a later
    // frame; a link still held by the intent is delivered to a new subscriber too.
    virtual int SubscribeLinkReceived(LinkHandler handler) = 0;
    virtual void UnsubscribeLinkReceived(int id) = 0;
    virtual std::shared_ptr<ShortLinkOperation> GetShortLinkAsync(const std::string& longLink,
                                                                  ShortLinkPathLength length) = 0;
    // The current activity's intent extras.
    virtual std::map<std::string, std::string> IntentExtras() const = 0;
    virtual void RemoveIntentExtra(const std::string& key) = 0;
};

} // namespace platform
