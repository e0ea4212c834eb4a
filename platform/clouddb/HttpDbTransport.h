#pragma once
// The database client's link to a server speaking the hosted database's REST protocol: writes and
// reads on <base>/<path>.json (auth=<token>), value listeners as server-sent-event streams. All
// transfers run on one worker thread through libcurl's multi interface; the frame hook hands it
// the frame's requests (after the device's write queue is on disk) and delivers its answers.
// Requests go one after another in call order; a transfer that fails for want of the server is
// tried again, with a growing delay, until it is answered; streams reconnect the same way.
#include "platform/clouddb/DbTransport.h"
#include "platform/clouddb/ICloudDatabase.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace platform {

struct HttpDbShared;

class HttpDbTransport final : public DbTransport {
public:
    // baseUrl: the database's address ("http://127.0.0.1:8787/db"); serverId names it in the
    // device's write queue (writes queued for another server are not sent here).
    HttpDbTransport(std::string baseUrl, std::string serverId);
    ~HttpDbTransport() override;

    // The session token sent with every request (empty: none). Main thread.
    void SetAuthToken(const std::string& token);
    // Asked at every frame before the frame's requests leave: the token then goes with them; no
    // token yet (one is on its way) holds them back.
    void SetTokenSource(std::function<std::optional<std::string>()> source) {
        _tokenSource = std::move(source);
    }
    // Tests: each frame with transfers under way may wait this long for an answer, so a loopback
    // server gets real time while virtual time races ahead (0, the default, never waits).
    static void SetFrameWaitMs(int milliseconds);
    static int FrameWaitMs();
    // Requests and answers not yet delivered, streams not yet open.
    bool Busy() const;
    // The delay before the first retry; it doubles up to 32 times this (5 s in the app).
    static void SetRetryDelayMs(int milliseconds);

    void Attach(std::weak_ptr<CloudDbClient> client) override;
    bool Open() const override { return true; }
    bool Connected() const override;
    int64_t NowMs() const override;
    bool SyncWrites() const override { return _syncQueue; }
    // The device's write queue is synced to the disk before its writes leave (on, as the embedded
    // service's default); off, it is only written to the OS (survives a crash of the app).
    void SetSyncQueue(bool sync) { _syncQueue = sync; }
    std::string ServerId() const override { return _serverId; }
    void SetOnline(bool online) override;
    // The device's network cut or back (as the embedded link's state): nothing travels while it is
    // cut, whatever GoOnline says.
    void SetLinkUp(bool up);
    void Get(const DbPath& path, GetDone done) override;
    void Write(const std::vector<DbWriteEntry>& entries, const WriteOrigin& origin, WriteDone done) override;
    void Listen(const DbPath& path) override;
    void Unlisten(const DbPath& path) override;

    // One path as URL segments ("a%20b/c"), without the leading slash.
    static std::string EncodePath(const DbPath& path);
    // Reads a stream's events from `buffer` (removing what was read); each complete event goes to
    // `event` (its name and data). Exposed for the fuzz target.
    static void ParseEvents(std::string& buffer,
                            const std::function<void(const std::string&, const std::string&)>& event);

private:
    void Pump();
    std::string _serverId;
    std::function<std::optional<std::string>()> _tokenSource;
    bool _syncQueue = true;
    std::shared_ptr<HttpDbShared> _s;
    std::thread _worker;
    int _hook = 0;
};

// A database client of one device on the server at baseUrl (its queue and cache under
// deviceDataDir), sending `token` with its requests.
std::shared_ptr<CloudDbClient> ConnectCloudDatabase(const std::string& baseUrl,
                                                    const std::string& deviceDataDir,
                                                    const std::string& token = "");
// The HTTP transport of a client made by ConnectCloudDatabase (null for another client).
HttpDbTransport* HttpTransportOf(ICloudDatabase& database);

} // namespace platform
