#pragma once
// HTTP GET transfers run by the frame loop through libcurl's multi interface: no threads and no
// blocking. A routine starts a request with SendWebRequest() and co_awaits it; the frame hook
// advances every transfer and fills in the outcome on the main thread.
//
// Time-outs follow the engine's unscaled clock (real time in the app, virtual time in tests), so a
// test can make a transfer time out without waiting. A request dropped by everyone (its routine was
// stopped) is aborted at the next pump.
#include "engine/Routine.h"
#include "engine/ui/Sprite.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// Transport outcome, numbered as the request layer's status values.
enum class WebResult { InProgress = 0, Success = 1, ConnectionError = 2, ProtocolError = 3, DataProcessingError = 4 };

enum class WebContent { Text, Texture };

struct WebTimeouts {
    double connect = 10.0; // seconds until the connection must be established
    double total = 30.0;   // seconds for the whole transfer
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> GetTexture(std::string url);

    // Applies to requests created afterwards.
    static void SetDefaultTimeouts(WebTimeouts timeouts);
    static WebTimeouts DefaultTimeouts();
    // While transfers are active each pump may wait this long for socket activity (0 = never wait).
    // Tests raise it so loopback servers get real time to answer while virtual time races ahead.
    static void SetPollWaitMs(int milliseconds);
    static size_t ActiveCount();

    WebTimeouts timeouts;
    // Largest body accepted; a longer reply fails as a data processing error.
    size_t maxBodyBytes = 16 * 1024 * 1024;

    // Starts the transfer (once) and returns a wait for its end.
    WaitCondition SendWebRequest();
    void Abort();

    const std::string& url() const { return _url; }
    bool isDone() const { return _result != WebResult::InProgress; }
    WebResult result() const { return _result; }
    const std::string& error() const { return _error; }
    long responseCode() const { return _responseCode; }
    const std::string& text() const { return _body; }
    // Bytes received so far, and the share of the announced length (0 while the length is unknown,
    // 1 once the transfer succeeded).
    size_t downloadedBytes() const { return _body.size(); }
    float downloadProgress() const;
    // The decoded picture of a texture request that succeeded.
    const std::shared_ptr<Texture2D>& texture() const { return _texture; }

    // Runs on the main thread inside the pump when the transfer ends.
    std::function<void(WebRequest&)> onComplete;

    // A synchronous GET bounded by `timeoutSeconds` in real time (the only blocking transfer).
    struct BlockingReply {
        WebResult result = WebResult::InProgress;
        std::string error;
        long responseCode = 0;
        std::string body;
    };
    static BlockingReply GetBlocking(const std::string& url, double timeoutSeconds, size_t maxBodyBytes = 64 * 1024);

    WebRequest(std::string url, WebContent content);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

private:
    friend class WebPump;
    std::string _url;
    WebContent _content;
    WebResult _result = WebResult::InProgress;
    std::string _error;
    long _responseCode = 0;
    std::string _statusLine;
    std::string _body;
    std::shared_ptr<Texture2D> _texture;
    bool _sent = false;
    bool _tooLarge = false;
    bool _connected = false; // a connection was made or reused for this transfer
    double _startedAt = 0;
    void* _easy = nullptr;
    std::shared_ptr<void> _sink;
    char _errorBuffer[256] = {};
};

} // namespace engine
