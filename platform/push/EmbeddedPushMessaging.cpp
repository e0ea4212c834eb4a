/*
 * Hands out a device token and passes simulated data messages to listeners, finishing both through
 * the main-thread queue. A token request fails if a fault is staged; otherwise Token() looks in
 * memory, then in the file, and creates a token last.
 */
#include "platform/push/EmbeddedPushMessaging.h"

#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/crypto/Crypto.h"
#include "platform/DurableFile.h"

#include <cctype>
#include <filesystem>
#include <memory>

namespace platform {
namespace {

// The length limits leave room for the 32 hex digits that Token() makes out of 16 random bytes.
bool IsTokenText(const std::string& text) {
    if (text.size() < 16 || text.size() > 256) return false;
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':')) return false;
    return true;
}

} // namespace

EmbeddedPushMessaging::EmbeddedPushMessaging(std::string deviceDir) : _dir(std::move(deviceDir)) {}

std::string EmbeddedPushMessaging::Token() {
    if (!_token.empty()) return _token;
    std::string path = _dir + "/push/token";
    std::string text;
    if (!_dir.empty() && DurableFile::Read(path, text, nullptr)) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (IsTokenText(text)) return _token = text;
        engine::Log::Warning("Push token file unreadable, making a new token: " + path);
    }
    _token = engine::crypto::ToHex(engine::crypto::RandomBytes(16));
    // Without a folder, or when the write fails, the token lasts only as long as this object.
    if (!_dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(_dir + "/push", ec);
        std::string why;
        if (!DurableFile::WriteAtomic(path, _token + "\n", &why))
            engine::Log::Warning("Push token not kept: " + why);
    }
    return _token;
}

std::shared_ptr<TokenOperation> EmbeddedPushMessaging::GetTokenAsync() {
    auto op = std::make_shared<TokenOperation>();
    if (!_tokenFault.empty()) {
        std::string error = std::move(_tokenFault);
        // Cleared so that the fault hits one request; a moved-from string is not guaranteed to be
        // empty.
        _tokenFault.clear();
        engine::MainThread::Post([op, error] { op->task->SetException(error); });
        return op;
    }
    // The result is filled in before the task completes, so code waiting on the task finds it
    // there.
    op->result = Token();
    engine::MainThread::Post([op] { op->task->SetResult(); });
    return op;
}

void EmbeddedPushMessaging::Deliver(PushData data) {
    // Copied before the move below, which would leave nothing to record. delivered() shows the
    // message at once, listeners get it later.
    _delivered.push_back(data);
    auto shared = std::make_shared<PushData>(std::move(data));
    std::weak_ptr<EmbeddedPushMessaging> weak = weak_from_this();
    engine::MainThread::Post([weak, shared] {
        if (auto self = weak.lock()) self->_received.Invoke(*shared);
    });
}

} // namespace platform
