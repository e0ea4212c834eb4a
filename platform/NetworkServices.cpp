#include "platform/NetworkServices.h"

#include "engine/Engine.h"
#include "platform/Services.h"
#include "platform/auth/HttpAuthTransport.h"
#include "platform/clouddb/HttpDbTransport.h"

#include <regex>

namespace platform {

std::shared_ptr<NetworkServices>
NetworkServices::Connect(const std::string& baseUrl, const std::string& deviceDataDir, std::string* error) {
    // Only an origin: the paths below it are the protocol's.
    static const std::regex origin(
        R"(https?://[A-Za-z0-9.\-]+(:[0-9]{1,5})?/?|https?://\[[0-9A-Fa-f:.]+\](:[0-9]{1,5})?/?)");
    if (!std::regex_match(baseUrl, origin)) {
        if (error)
            *error = "the database address must look like http://127.0.0.1:8787, not '" + baseUrl + "'";
        return nullptr;
    }
    std::string base = baseUrl;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    std::shared_ptr<NetworkServices> s(new NetworkServices());
    auto authTransport = std::make_unique<HttpAuthTransport>(base + "/auth/v1");
    s->_authTransport = authTransport.get();
    s->_auth = std::make_shared<AuthClient>(std::move(authTransport), deviceDataDir);
    s->_database = ConnectCloudDatabase(base + "/db", deviceDataDir, s->_auth->SessionToken());
    // The database's credential follows the session, whatever changed it, before a frame's
    // writes leave.
    std::weak_ptr<AuthClient> auth = s->_auth;
    if (auto* t = HttpTransportOf(*s->_database))
        t->SetTokenSource([auth]() -> std::optional<std::string> {
            auto a = auth.lock();
            if (!a || a->SessionToken().empty()) return std::string(); // nobody signed in: refused
            std::string access = a->AccessToken();
            if (access.empty()) return std::nullopt; // asked for: the writes wait for it
            return access;
        });
    // A new access token is asked for well before the last one ends, and after a restart.
    s->_hook = engine::Engine::AddFrameHook([auth] {
        if (auto a = auth.lock(); a && a->NeedsAccessToken()) a->RefreshAccessToken();
    });
    return s;
}

NetworkServices::~NetworkServices() {
    engine::Engine::RemoveFrameHook(_hook);
}

void NetworkServices::Install() const {
    Services::Install(_database, _auth);
}

void NetworkServices::SetLink(bool up) {
    if (auto* t = HttpTransportOf(*_database)) t->SetLinkUp(up);
    _authTransport->SetLinkUp(up);
}

bool NetworkServices::Busy() const {
    auto* t = HttpTransportOf(*_database);
    return (t && t->Busy()) || _authTransport->Busy();
}

} // namespace platform
