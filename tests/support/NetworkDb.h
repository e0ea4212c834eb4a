#pragma once
// A database server over HTTP on loopback (the development server's database service, on a
// folder of its own) and networked database clients on it. Frames wait a little for its answers.
#include "devserver/DatabaseService.h"
#include "devserver/DevServer.h"
#include "platform/clouddb/CloudDbClient.h"
#include "platform/clouddb/HttpDbTransport.h"

#include <memory>
#include <string>

namespace mirel::test {

class NetworkDb {
public:
    NetworkDb(const std::string& serverDir, platform::EmbeddedOptions options);
    ~NetworkDb();

    devserver::DevServer& server() { return *_server; }
    devserver::DatabaseService& service() { return *_server->database(); }
    std::string DbUrl() const { return _server->BaseUrl() + "/db"; }
    // A client on this server for a new anonymous user (uid filled in when asked for).
    std::shared_ptr<platform::CloudDbClient>
    NewClient(const std::string& deviceDir, std::string* uid = nullptr, std::string* token = nullptr);

private:
    std::unique_ptr<devserver::DevServer> _server;
};

} // namespace mirel::test
