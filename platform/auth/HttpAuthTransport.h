#pragma once
// The sign-in client's link to a service speaking the small token protocol over HTTP: each
// operation is POST <base>/<operation> with its arguments as JSON and the session token as a
// bearer credential (never in the address, so never in a log), answered with
// {"code","error","user","token","signedOut"}. Calls run one after another on a worker thread;
// the frame hook delivers the answers.
#include "platform/auth/AuthClient.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace platform {

struct HttpAuthShared;

class HttpAuthTransport final : public AuthTransport {
public:
    explicit HttpAuthTransport(std::string baseUrl); // "http://127.0.0.1:8787/auth/v1"
    ~HttpAuthTransport() override;

    bool Open() const override { return true; }
    bool Connected() const override { return _linkUp; } // up: the call itself finds out
    // The device's network cut: calls fail at once with NetworkRequestFailed.
    void SetLinkUp(bool up) { _linkUp = up; }
    void Send(const std::string& op, const std::string& token, const nlohmann::json& args,
              std::function<void(AuthReply)> done) override;
    bool Busy() const;

    // Reads an answer of the protocol (exposed for the fuzz target); false when it is not one.
    static bool ParseReply(const std::string& body, AuthReply& out);

private:
    void Pump();
    std::shared_ptr<HttpAuthShared> _s;
    std::thread _worker;
    int _hook = 0;
    std::atomic<bool> _linkUp{true};
};

// A sign-in client of one device on the service at baseUrl (its session under deviceDataDir).
std::shared_ptr<AuthClient> ConnectAuthService(const std::string& baseUrl, const std::string& deviceDataDir);

} // namespace platform
