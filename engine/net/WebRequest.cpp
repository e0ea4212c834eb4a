/*
 * Runs HTTP GETs on libcurl, either many at once without blocking or one that blocks its caller.
 * SendWebRequest sets up an easy handle and gives the request to the WebPump, which shares
 * ownership of it and steps a multi handle from a frame hook. Pump collects ended transfers,
 * classifies them through Finish, applies the engine-clock time-outs, then detaches the requests
 * and runs their callbacks. GetBlocking shares the options and curl callbacks but drives its own
 * handle without the pump. The default time-outs and the poll wait are global and are restored by
 * the pump's reset hook.
 */
#include "engine/net/WebRequest.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Reset.h"
#include "engine/Time.h"
#include "engine/net/ImageDecoder.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <fmt/format.h>
#include <unordered_map>

namespace engine {

namespace {

void GlobalInit() {
    // The static initialiser runs once however often this is called, so the pump and GetBlocking
    // can each call it before creating a handle.
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

WebTimeouts& Defaults() {
    static WebTimeouts defaults;
    return defaults;
}
int pollWaitMs = 0;

// What WriteBody needs to know of a transfer. The pointers lead into the request or to locals of
// GetBlocking, which have to outlive the transfer.
struct Sink {
    std::string* body;
    size_t limit;
    bool* tooLarge;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    // A body of exactly limit bytes passes; the chunk that would exceed it is dropped whole. The
    // flag is needed because curl reports the short return as a mere write error.
    if (sink->body->size() + n > sink->limit) {
        *sink->tooLarge = true;
        return 0; // aborts the transfer
    }
    sink->body->append(data, n);
    return n;
}

size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
    size_t n = size * count;
    std::string_view line(data, n);
    // Headers arrive line by line, and a redirect brings a further status line. Each one
    // overwrites the last, so the final reply's line is what remains.
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        *static_cast<std::string*>(user) = std::string(line);
    }
    return n;
}

// Called once a connection is up, new or reused: from then on only the total time-out applies.
// (curl's connect time reads 0 on a reused connection, so it cannot tell.)
int OnConnected(void* connected, char*, char*, int, int) {
    *static_cast<bool*>(connected) = true;
    return CURL_PREREQFUNC_OK;
}

// Options every transfer shares: verified TLS against the system's trust store, http(s) only
// (also after redirects), no signals (timers are ours).
void CommonOptions(CURL* easy, const std::string& url, char* errorBuffer) {
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Mirel");
}

std::string TransportError(CURLcode code, const char* buffer) {
    // curl fills the buffer when it has a detailed message; an empty one falls back to the generic
    // text for the code.
    if (buffer && buffer[0]) return buffer;
    return curl_easy_strerror(code);
}

std::string HttpError(long code, const std::string& statusLine) {
    if (!statusLine.empty()) return statusLine;
    return fmt::format("HTTP/1.1 {}", code);
}

} // namespace

// Owns the multi handle and the requests in flight; pumped by a frame hook.
class WebPump {
public:
    static WebPump& Get() {
        static WebPump* pump = nullptr;
        // Built on first use together with its reset hook. After a reset the pointer is null
        // again, so the next call builds a new pump and registers a new hook.
        if (!pump) {
            pump = new WebPump();
            ResetHooks::Add([] {
                delete pump;
                pump = nullptr;
                Defaults() = WebTimeouts{};
                pollWaitMs = 0;
            });
        }
        return *pump;
    }

    void Add(const std::shared_ptr<WebRequest>& request) {
        // The map's shared_ptr keeps the request alive while curl holds pointers to its sink,
        // status line and error buffer.
        _active.emplace(static_cast<CURL*>(request->_easy), request);
        curl_multi_add_handle(_multi, static_cast<CURL*>(request->_easy));
        if (!_hook) _hook = Engine::AddFrameHook([this] { Pump(); });
    }

    void Remove(WebRequest& request) {
        auto* easy = static_cast<CURL*>(request._easy);
        if (!easy) return;
        curl_multi_remove_handle(_multi, easy);
        // This may drop the last reference and destroy the request, so a caller that goes on using
        // it holds its own shared_ptr, as Pump and Abort do. The handle is detached first because
        // the request's destructor frees it.
        _active.erase(easy);
    }

    size_t Count() const { return _active.size(); }

    ~WebPump() {
        if (_hook) Engine::RemoveFrameHook(_hook);
        // Held in a local so that the requests, and with them their easy handles, are released
        // after the multi handle is cleaned up. Callbacks are not run here.
        auto active = std::move(_active);
        for (auto& [easy, request] : active) {
            curl_multi_remove_handle(_multi, easy);
            request->_result = WebResult::ConnectionError;
            request->_error = "Request aborted";
        }
        curl_multi_cleanup(_multi);
    }

private:
    WebPump() {
        GlobalInit();
        _multi = curl_multi_init();
    }

    void Pump() {
        if (_active.empty()) return;
        if (pollWaitMs > 0) curl_multi_poll(_multi, nullptr, 0, pollWaitMs, nullptr);
        int running = 0;
        curl_multi_perform(_multi, &running);

        std::vector<std::shared_ptr<WebRequest>> finished;
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(_multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = _active.find(msg->easy_handle);
            if (it == _active.end()) continue;
            auto request = it->second;
            Finish(*request, msg->data.result);
            // Detaching waits until this loop is over, because removing a handle invalidates the
            // message curl returned for it.
            finished.push_back(request);
        }

        double now = Time::unscaledTime;
        std::vector<std::shared_ptr<WebRequest>> expired;
        for (auto& [easy, request] : _active) {
            if (request->isDone()) continue;
            // A count of 1 means the map is the sole owner. The wait returned by SendWebRequest
            // holds a weak pointer and therefore does not count.
            if (request.use_count() == 1) { // nobody waits any more
                expired.push_back(request);
                continue;
            }
            double elapsed = now - request->_startedAt;
            // With the defaults, a request still without a connection ends at 10 s; one that
            // connected at 4 s may run until 30 s.
            if (elapsed >= request->timeouts.total || (!request->_connected && elapsed >= request->timeouts.connect)) {
                request->_result = WebResult::ConnectionError;
                request->_error = "Request timeout";
                finished.push_back(request);
            }
        }
        // Erasing during the walk over _active would invalidate its iterator, hence the separate
        // list. Abandoned requests end without onComplete.
        for (auto& request : expired) {
            Remove(*request);
            request->_result = WebResult::ConnectionError;
            request->_error = "Request aborted";
        }
        // Callbacks run last and from a local list, so one that sends or aborts another request
        // can change _active freely.
        for (auto& request : finished) {
            Remove(*request);
            if (request->onComplete) {
                // Moved out so that whatever the callback captured, perhaps the request itself, is
                // released once it returns.
                auto callback = std::move(request->onComplete);
                try {
                    callback(*request);
                } catch (const std::exception& e) {
                    // Logging the exception here lets the remaining finished requests still be
                    // detached and reported.
                    Log::Exception(e);
                }
            }
        }
    }

    void Finish(WebRequest& request, CURLcode code) {
        auto* easy = static_cast<CURL*>(request._easy);
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &request._responseCode);
        // Tested before the curl code: the aborted write also yields an error code, which would
        // hide the real cause.
        if (request._tooLarge) {
            request._result = WebResult::DataProcessingError;
            request._error = "Reply too large";
            return;
        }
        if (code != CURLE_OK) {
            request._result = WebResult::ConnectionError;
            request._error = TransportError(code, request._errorBuffer);
            return;
        }
        if (request._responseCode >= 400) {
            request._result = WebResult::ProtocolError;
            request._error = HttpError(request._responseCode, request._statusLine);
            return;
        }
        if (request._content == WebContent::Texture) {
            std::string why;
            auto image = ImageDecoder::Decode(request._body, &why);
            if (!image) {
                request._result = WebResult::DataProcessingError;
                request._error = why;
                return;
            }
            auto texture = std::make_shared<Texture2D>();
            texture->width = image->width;
            texture->height = image->height;
            texture->pixels = std::move(image->rgba);
            texture->name = request._url.substr(request._url.find_last_of('/') + 1);
            request._texture = std::move(texture);
        }
        request._result = WebResult::Success;
    }

    CURLM* _multi = nullptr;
    int _hook = 0;
    std::unordered_map<CURL*, std::shared_ptr<WebRequest>> _active;
};

WebRequest::WebRequest(std::string url, WebContent content)
    : timeouts(Defaults()), _url(std::move(url)), _content(content) {}

WebRequest::~WebRequest() {
    // The handle is no longer in the multi handle at this point, since the pump's map owns the
    // request until Remove has detached it.
    if (_easy) curl_easy_cleanup(static_cast<CURL*>(_easy));
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_shared<WebRequest>(std::move(url), WebContent::Text);
}

std::shared_ptr<WebRequest> WebRequest::GetTexture(std::string url) {
    return std::make_shared<WebRequest>(std::move(url), WebContent::Texture);
}

void WebRequest::SetDefaultTimeouts(WebTimeouts t) {
    // Creating the pump registers the reset hook; without it, defaults changed before the first
    // request would survive a reset. SetPollWaitMs does the same.
    WebPump::Get();
    Defaults() = t;
}
WebTimeouts WebRequest::DefaultTimeouts() { return Defaults(); }
void WebRequest::SetPollWaitMs(int ms) {
    WebPump::Get();
    pollWaitMs = std::max(0, ms);
}
size_t WebRequest::ActiveCount() { return WebPump::Get().Count(); }

WaitCondition WebRequest::SendWebRequest() {
    // A second call starts nothing and just returns another wait on the same transfer.
    if (!_sent) {
        _sent = true;
        auto& pump = WebPump::Get();
        auto* easy = curl_easy_init();
        _easy = easy;
        if (!easy) {
            _result = WebResult::ConnectionError;
            _error = "Could not create the transfer";
        } else {
            CommonOptions(easy, _url, _errorBuffer);
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
            // The sink lives in the request, which the pump keeps alive during the transfer.
            _sink = std::make_unique<Sink>(Sink{&_body, maxBodyBytes, &_tooLarge});
            // The member is a shared_ptr<void> because Sink is local to this file; it still
            // deletes it as a Sink. The sink copied maxBodyBytes, so a later change has no effect
            // on this transfer.
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, _sink.get());
            curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WriteHeader);
            curl_easy_setopt(easy, CURLOPT_HEADERDATA, &_statusLine);
            curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &OnConnected);
            curl_easy_setopt(easy, CURLOPT_PREREQDATA, &_connected);
            // curl's own clocks are a backstop in real time; ours follow the engine's clock.
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect * 1000) + 1000);
            // The default 30 s becomes 31,000 ms, which lets the check in Pump act first while
            // both clocks run at the same pace.
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.total * 1000) + 1000);
            _startedAt = Time::unscaledTime;
            pump.Add(shared_from_this());
        }
    }
    // The condition is true while the request exists and is unfinished. A shared pointer here
    // would keep an abandoned request from being noticed by Pump.
    std::weak_ptr<WebRequest> self = weak_from_this();
    return WaitCondition{[self] {
        auto r = self.lock();
        return r && !r->isDone();
    }};
}

void WebRequest::Abort() {
    if (isDone()) return;
    // Remove may release the pump's reference, and the members below are written after it.
    auto keep = shared_from_this();
    if (_sent) WebPump::Get().Remove(*this);
    _result = WebResult::ConnectionError;
    _error = "Request aborted";
}

WebRequest::BlockingReply WebRequest::GetBlocking(const std::string& url, double timeoutSeconds, size_t maxBodyBytes) {
    GlobalInit();
    BlockingReply reply;
    CURL* easy = curl_easy_init();
    if (!easy) {
        reply.result = WebResult::ConnectionError;
        reply.error = "Could not create the transfer";
        return reply;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string statusLine;
    bool tooLarge = false;
    Sink sink{&reply.body, maxBodyBytes, &tooLarge};
    CommonOptions(easy, url, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WriteHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &statusLine);
    // curl takes a total time-out of 0 as no limit, and 0.0004 s would truncate to 0, so the value
    // is raised to at least 1 ms.
    long ms = std::max(1L, static_cast<long>(timeoutSeconds * 1000));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms);
    CURLcode code = curl_easy_perform(easy);
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply.responseCode);
    curl_easy_cleanup(easy);
    // Checked in the same order as in Finish, so both kinds of transfer report the same cause.
    if (tooLarge) {
        reply.result = WebResult::DataProcessingError;
        reply.error = "Reply too large";
    } else if (code != CURLE_OK) {
        reply.result = WebResult::ConnectionError;
        reply.error = TransportError(code, errorBuffer);
    } else if (reply.responseCode >= 400) {
        reply.result = WebResult::ProtocolError;
        reply.error = HttpError(reply.responseCode, statusLine);
    } else {
        reply.result = WebResult::Success;
    }
    return reply;
}

float WebRequest::downloadProgress() const {
    if (_result == WebResult::Success) return 1.0f;
    curl_off_t length = -1;
    if (!_easy || curl_easy_getinfo(static_cast<CURL*>(_easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
        length <= 0)
        return 0.0f;
    // The cap covers a body larger than the announced length: 1200 bytes of 1000 give 1.0, not
    // 1.2.
    return std::min(1.0f, static_cast<float>(static_cast<double>(_body.size()) / static_cast<double>(length)));
}

} // namespace engine
