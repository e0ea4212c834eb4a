#pragma once
// What the embedded clients share with the services they talk to: the link, the two servers, the
// staged fault, the folder lock. Owned by EmbeddedServices; clients hold it weakly, so a closed
// service makes them fail cleanly.
#include "platform/DiskSpace.h"
#include "platform/EmbeddedServices.h"
#include "platform/SimulatedLink.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class CloudDbServer;
class DbPath;
class AuthServer;
class CloudDbClient;
class AuthClient;

struct EmbeddedHub {
    EmbeddedOptions options;
    std::string serverDir;
    SimulatedLink link;
    std::unique_ptr<CloudDbServer> db;
    std::unique_ptr<AuthServer> auth;
    std::optional<std::string> failNext;
    int lockFd = -1;
    int frameHook = 0;
    RetryBackoff authRetry;
    std::map<int, std::weak_ptr<CloudDbClient>> dbClients; // by link endpoint
    std::vector<std::weak_ptr<AuthClient>> authClients;

    ~EmbeddedHub();
    // Consumes the staged one-shot failure, if any.
    bool TakeFailure(std::string& error) {
        if (!failNext) return false;
        error = *failNext;
        failNext.reset();
        return true;
    }
    // Server work that is ready, durability, then replies that are ready; then device caches.
    void Pump();
    int64_t NowMs() const;
    // Sends the node at path, as the server holds it, to the database client on endpoint.
    void PushValue(int endpoint, const DbPath& path);
};

} // namespace platform
