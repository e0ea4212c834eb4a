#pragma once
// The embedded deep-link service. Short links are kept in <server>/links/short-links.json, so
// another device on the same server can open them; the short-link fault mode lives in
// <server>/links/state.json ("ok", "error" or "cancel"). Open() is the phone opening a link: a
// short link is resolved to its long link, and a long link to the deep link it carries in its
// "link" parameter; anything else is the deep link itself.
#include "platform/links/IDeepLinkService.h"

#include <map>
#include <string>

namespace platform {

enum class ShortLinkMode { Ok, Error, Cancel };

class EmbeddedDeepLinks : public IDeepLinkService, public std::enable_shared_from_this<EmbeddedDeepLinks> {
public:
    static constexpr const char* kShortHost = "https://mirel.page.link/";

    explicit EmbeddedDeepLinks(std::string dir);

    int SubscribeLinkReceived(LinkHandler handler) override;
    void UnsubscribeLinkReceived(int id) override;
    std::shared_ptr<ShortLinkOperation> GetShortLinkAsync(const std::string& longLink,
                                                          ShortLinkPathLength length) override;
    std::map<std::string, std::string> IntentExtras() const override { return _extras; }
    void RemoveIntentExtra(const std::string& key) override { _extras.erase(key); }

    // The phone opens `url` for the app: the intent holds it and subscribers get it next frame.
    void Open(const std::string& url);
    // The deep link a link opens ("" when it carries none, e.g. an unknown short link).
    std::string Resolve(const std::string& url) const;
    // The deep link carried by a long link's "link" parameter, percent-decoded when encoded; the
    // url itself when it has no such parameter.
    static std::string DeepLinkOf(const std::string& longLink);

    // Where short links live (kShortHost unless set).
    void SetShortLinkPrefix(std::string prefix) { _shortPrefix = std::move(prefix); }
    const std::string& ShortLinkPrefix() const { return _shortPrefix; }

    ShortLinkMode Mode() const { return _mode; }
    bool SetMode(ShortLinkMode mode, std::string* error = nullptr);
    static const char* ModeName(ShortLinkMode mode);

private:
    void DeliverPending(int subscriber);
    std::map<std::string, std::string> LoadShortLinks() const;

    std::string _dir;
    std::string _shortPrefix = kShortHost;
    ShortLinkMode _mode = ShortLinkMode::Ok;
    std::map<std::string, std::string> _extras;
    int _serial = 0; // of the link the intent holds
    struct Subscriber {
        LinkHandler handler;
        int delivered = 0;
    };
    std::map<int, Subscriber> _subscribers;
    int _nextId = 1;
};

} // namespace platform
