#pragma once
// The cloud database and sign-in of one device on a server over HTTP (mirel-devserver --database,
// or any server of the same protocol): the database at <base>/db, the sign-in at <base>/auth/v1.
// The database sends the signed-in user's session token, following every sign-in and sign-out.
#include "platform/auth/AuthClient.h"
#include "platform/clouddb/CloudDbClient.h"

#include <memory>
#include <string>

namespace platform {

class HttpAuthTransport;

class NetworkServices {
public:
    // Null with an error for an address that is not http(s)://host[:port] (no path, query or user).
    static std::shared_ptr<NetworkServices>
    Connect(const std::string& baseUrl, const std::string& deviceDataDir, std::string* error = nullptr);
    ~NetworkServices();

    std::shared_ptr<ICloudDatabase> database() const { return _database; }
    std::shared_ptr<AuthClient> auth() const { return _auth; }
    // Puts both into platform::Services (in place of the embedded ones).
    void Install() const;
    // The device's network cut or back, for both (the console's `net`).
    void SetLink(bool up);
    // Transfers under way that will answer on their own.
    bool Busy() const;

private:
    NetworkServices() = default;
    std::shared_ptr<CloudDbClient> _database;
    std::shared_ptr<AuthClient> _auth;
    HttpAuthTransport* _authTransport = nullptr; // owned by _auth
    int _hook = 0;
};

} // namespace platform
