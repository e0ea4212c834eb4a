/*
 * Plays the phone's part in deep linking: it makes short links, resolves opened ones and hands the
 * result to subscribers. Opening a link resolves it, stores it in the intent extras under a new
 * serial and posts one delivery per subscriber; subscribing posts the link still held. Short links
 * and the fault mode are kept as JSON files in one directory. Handlers and task results run from
 * the main-thread queue, not inside the call that caused them.
 */
#include "platform/links/EmbeddedDeepLinks.h"

#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/net/Uri.h"
#include "platform/DurableFile.h"

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

constexpr const char* kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The salt changes the starting value, so the same text gives another hash for each salt the
// caller tries.
uint64_t Fnv1a(const std::string& text, uint64_t salt) {
    uint64_t h = 1469598103934665603ull ^ salt;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Writes the lowest digit first and always exactly length characters, padding with '0': 62 in four
// characters is "0100".
std::string Base62(uint64_t value, size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        out += kAlphabet[value % 62];
        value /= 62;
    }
    return out;
}

} // namespace

// A missing or unparsable state file, or an unknown mode name, leaves the mode at Ok. Parsing is
// told not to throw, and its failed result is not an object.
EmbeddedDeepLinks::EmbeddedDeepLinks(std::string dir) : _dir(std::move(dir)) {
    std::string text;
    if (!DurableFile::Read(_dir + "/state.json", text, nullptr)) return;
    auto state = nlohmann::json::parse(text, nullptr, false);
    std::string mode = state.is_object() ? state.value("shortLinks", std::string("ok")) : "ok";
    if (mode == "error")
        _mode = ShortLinkMode::Error;
    else if (mode == "cancel")
        _mode = ShortLinkMode::Cancel;
}

const char* EmbeddedDeepLinks::ModeName(ShortLinkMode mode) {
    switch (mode) {
    case ShortLinkMode::Ok:
        return "ok";
    case ShortLinkMode::Error:
        return "error";
    case ShortLinkMode::Cancel:
        return "cancel";
    }
    return "ok";
}

// The mode changes in memory even when the write fails; the return value and error tell only
// whether it will be there after a restart.
bool EmbeddedDeepLinks::SetMode(ShortLinkMode mode, std::string* error) {
    _mode = mode;
    std::error_code ec;
    std::filesystem::create_directories(_dir, ec);
    return DurableFile::WriteAtomic(_dir + "/state.json",
                                    nlohmann::json{{"shortLinks", ModeName(mode)}}.dump(), error);
}

int EmbeddedDeepLinks::SubscribeLinkReceived(LinkHandler handler) {
    int id = _nextId++;
    // Serials start at 1 with the first opened link, so 0 means nothing delivered yet and a held
    // link counts as new.
    _subscribers[id] = Subscriber{std::move(handler), 0};
    // A link the intent still holds (a launch link) reaches the new subscriber too.
    if (_extras.count(kLinkDataExtra)) DeliverPending(id);
    return id;
}

void EmbeddedDeepLinks::UnsubscribeLinkReceived(int id) {
    _subscribers.erase(id);
}

// Needs the link extra to be present, which both callers ensure. The object must be owned by a
// shared_ptr, or the weak pointer is empty and nothing is delivered. Serial and url are copied
// now, so removing the extra or opening another link does not alter a delivery already queued.
void EmbeddedDeepLinks::DeliverPending(int subscriber) {
    std::weak_ptr<EmbeddedDeepLinks> weak = weak_from_this();
    const int serial = _serial;
    const std::string url = _extras[kLinkDataExtra];
    engine::MainThread::Post([weak, subscriber, serial, url] {
        auto self = weak.lock();
        if (!self) return;
        auto it = self->_subscribers.find(subscriber);
        // The subscriber is looked up again because it may have left since the post. The serial
        // check keeps deliveries moving forward: after serial 2, a callback for 2 or 1 is dropped.
        if (it == self->_subscribers.end() || it->second.delivered >= serial) return;
        it->second.delivered = serial;
        auto handler = it->second.handler; // the handler may unsubscribe itself
        if (handler) handler(url);
    });
}

void EmbeddedDeepLinks::Open(const std::string& url) {
    std::string deepLink = Resolve(url);
    if (deepLink.empty()) {
        engine::Log::Warning("The link " + url + " leads nowhere.");
        return;
    }
    // Raised before the deliveries are posted, since each one captures the current serial.
    ++_serial;
    _extras[kLinkDataExtra] = deepLink;
    _extras[kReferralBundleExtra] = url;
    // Handlers are only queued here, so none can change the subscriber map during this loop.
    for (auto& [id, s] : _subscribers)
        DeliverPending(id);
}

// Read from disk on each call, so links written by another instance on the same directory are
// found. An absent or malformed file counts as no links.
std::map<std::string, std::string> EmbeddedDeepLinks::LoadShortLinks() const {
    std::map<std::string, std::string> links;
    std::string text;
    if (!DurableFile::Read(_dir + "/short-links.json", text, nullptr)) return links;
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return links;
    for (auto& [shortLink, longLink] : json.items())
        if (longLink.is_string()) links[shortLink] = longLink.get<std::string>();
    return links;
}

std::string EmbeddedDeepLinks::DeepLinkOf(const std::string& longLink) {
    auto q = longLink.find('?');
    if (q == std::string::npos) return longLink;
    // The "link" parameter comes last and runs to the end: its own query is part of it.
    for (size_t at = q; at != std::string::npos; at = longLink.find('&', at + 1)) {
        if (longLink.compare(at + 1, 5, "link=") != 0) continue;
        std::string value = longLink.substr(at + 6);
        auto hash = value.find('#');
        if (hash != std::string::npos) value.resize(hash);
        // An encoded address has no literal "://", which is how it is told from a plain one; a
        // plain one keeps its own escapes. The fragment is cut before decoding, so an encoded '#'
        // stays in the value.
        if (value.find("://") == std::string::npos) value = engine::Uri::UnescapeDataString(value);
        return value;
    }
    return longLink;
}

std::string EmbeddedDeepLinks::Resolve(const std::string& url) const {
    // A '?' after the prefix marks a long link on the same host, which carries its target itself
    // and needs no lookup.
    if (url.rfind(_shortPrefix, 0) == 0 && url.find('?') == std::string::npos) {
        auto links = LoadShortLinks();
        auto it = links.find(url);
        return it == links.end() ? std::string() : DeepLinkOf(it->second);
    }
    return DeepLinkOf(url);
}

std::shared_ptr<ShortLinkOperation> EmbeddedDeepLinks::GetShortLinkAsync(const std::string& longLink,
                                                                         ShortLinkPathLength length) {
    auto op = std::make_shared<ShortLinkOperation>();
    // Every outcome is posted, so the caller holds the operation before its task ends.
    auto finish = [op](std::function<void()> how) { engine::MainThread::Post(std::move(how)); };
    if (_mode == ShortLinkMode::Cancel) {
        finish([op] { op->task->SetCanceled(); });
        return op;
    }
    if (_mode == ShortLinkMode::Error) {
        finish([op] { op->task->SetException("Short link generation failed (simulated)."); });
        return op;
    }
    if (longLink.empty() || longLink.size() > 2048) {
        finish([op] { op->task->SetException("The long link is empty or too long."); });
        return op;
    }
    const size_t size = length == ShortLinkPathLength::Short         ? 4
                        : length == ShortLinkPathLength::Unguessable ? 17
                                                                     : 8;
    auto links = LoadShortLinks();
    std::string shortLink;
    // The hash is repeatable, so asking again for the same link and length finds the same entry.
    // If A holds the salt 0 name, B moves to salt 1; B's next request passes A's entry again and
    // stops at its own.
    for (uint64_t salt = 0;; ++salt) {
        shortLink = _shortPrefix + Base62(Fnv1a(longLink, salt), size);
        auto it = links.find(shortLink);
        if (it == links.end() || it->second == longLink) break;
    }
    // A link already stored needs no write. A new one is saved before success is posted, so a
    // failed write faults the task and hands out no link.
    if (!links.count(shortLink)) {
        links[shortLink] = longLink;
        nlohmann::json json(links);
        std::error_code ec;
        std::filesystem::create_directories(_dir, ec);
        std::string error;
        if (!DurableFile::WriteAtomic(_dir + "/short-links.json", json.dump(2), &error)) {
            finish([op, error] { op->task->SetException(error); });
            return op;
        }
    }
    // Only a warning: the short link is still made and the task still succeeds.
    if (longLink.find("&link=") == std::string::npos)
        op->warnings.push_back("The long link has no link parameter.");
    finish([op, shortLink] {
        op->shortLink = shortLink;
        op->task->SetResult();
    });
    return op;
}

} // namespace platform
