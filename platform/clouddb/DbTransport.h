#pragma once
// How a database client reaches its server: the embedded service through the simulated link, or
// a server over HTTP. Every answer and push arrives on the main thread, on a later frame.
#include "platform/clouddb/CloudDbServer.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class CloudDbClient;

class DbTransport {
public:
    using GetDone = std::function<void(bool ok, const std::string& error, const nlohmann::json& value)>;
    using WriteDone =
        std::function<void(bool ok, const std::string& error, const std::vector<DbWriteEntry>& resolved)>;

    virtual ~DbTransport() = default;
    // Set once by the client: where pushes (values, cancelled listeners) go.
    virtual void Attach(std::weak_ptr<CloudDbClient> client) { _client = std::move(client); }

    virtual bool Open() const = 0;      // false once the service is closed
    virtual bool Connected() const = 0; // online and the server reachable
    virtual int64_t NowMs() const = 0;
    virtual bool SyncWrites() const = 0; // the device's queue file is synced, not only written
    virtual std::string ServerId() const = 0;
    virtual void SetOnline(bool online) = 0;

    virtual void Get(const DbPath& path, GetDone done) = 0;
    // Sent in call order and applied once each (origin names the write in the device's queue).
    virtual void Write(const std::vector<DbWriteEntry>& entries, const WriteOrigin& origin,
                       WriteDone done) = 0;
    // The server sends the node's value now and after each change, until Unlisten.
    virtual void Listen(const DbPath& path) = 0;
    virtual void Unlisten(const DbPath& path) = 0;

protected:
    std::weak_ptr<CloudDbClient> _client;
};

} // namespace platform
