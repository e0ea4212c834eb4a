/*
 * Carries sign-in operations to an HTTP service without blocking the caller. Send queues an
 * operation, one worker thread posts them in order with curl, and Pump, run as a frame hook, hands
 * the answers to their callbacks. The two threads meet only in HttpAuthShared, under its mutex.
 * Transport failures and malformed answers are turned into an AuthReply with an error code, so
 * callbacks have one form to handle.
 */
#include "platform/auth/HttpAuthTransport.h"

#include "engine/Engine.h"
#include "platform/clouddb/HttpDbTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform {
using nlohmann::json;

// The mutex guards the queues, the counter and the stop flag. The base address is set before the
// worker starts and only read afterwards, so it needs no lock.
struct HttpAuthShared {
    std::string base;
    std::mutex m;
    // The worker sleeps on wake until there is an operation or a stop; Pump may sleep on answered
    // until a result arrives.
    std::condition_variable wake, answered;
    struct Op {
        std::string op, token, body;
        std::function<void(AuthReply)> done;
    };
    std::deque<Op> ops;
    std::deque<std::function<void()>> results;
    // Counts operations from Send until Pump takes their result, including the one now on the
    // network.
    int unanswered = 0;
    bool stop = false;
};

namespace {
// Returning 0 makes curl abort the transfer, which Call reports as a network error. The size is
// tested before appending, so the body can pass 1 MiB by one chunk.
size_t Collect(char* data, size_t size, size_t n, void* user) {
    auto* s = static_cast<std::string*>(user);
    if (s->size() > (1u << 20)) return 0; // no answer of this protocol is that long
    s->append(data, size * n);
    return size * n;
}

AuthReply Call(const std::string& base, const HttpAuthShared::Op& op) {
    CURL* easy = curl_easy_init();
    std::string url = base + "/" + op.op, body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Keeps curl from using signals for timeouts, which is unsuitable off the main thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 30000L);
    // Curl does not copy this buffer, so op.body must stay alive until the transfer ends. Setting
    // it also makes the request a POST.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, op.body.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, long(op.body.size()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    // An empty Expect header stops curl from asking for "100 Continue" and waiting for it before
    // sending a larger body.
    headers = curl_slist_append(headers, "Expect:");
    std::string bearer = "Authorization: Bearer " + op.token;
    if (!op.token.empty()) headers = curl_slist_append(headers, bearer.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    CURLcode code = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    AuthReply reply;
    if (code != CURLE_OK || status == 0) {
        reply.code = int(AuthError::NetworkRequestFailed);
        reply.error =
            "A network error (such as timeout, interrupted connection or unreachable host) has occurred.";
    } else if (status != 200 || !HttpAuthTransport::ParseReply(body, reply)) {
        // ParseReply may have filled some fields before rejecting the body, so start again from an
        // empty reply. The message is the body's "error" text if it has one, otherwise for example
        // "HTTP 502".
        reply = AuthReply{};
        reply.code = int(AuthError::Failure);
        json j = json::parse(body, nullptr, false);
        reply.error = j.is_object() && j.value("error", json()).is_string()
                          ? j["error"].get<std::string>()
                          : "HTTP " + std::to_string(status);
    }
    return reply;
}
} // namespace

// Only an integer "code" is required. Optional fields of the wrong type count as absent, but a
// user object without an id rejects the whole answer.
bool HttpAuthTransport::ParseReply(const std::string& body, AuthReply& out) {
    json j = json::parse(body, nullptr, false);
    if (!j.is_object() || !j.value("code", json()).is_number_integer()) return false;
    out.code = j["code"].get<int>();
    out.error = j.value("error", json()).is_string() ? j["error"].get<std::string>() : "";
    out.signedOut = j.value("signedOut", json()).is_boolean() && j["signedOut"].get<bool>();
    out.token = j.value("token", json()).is_string() ? j["token"].get<std::string>() : "";
    out.accessToken = j.value("accessToken", json()).is_string() ? j["accessToken"].get<std::string>() : "";
    // A lifetime out of range is no lifetime: the token is asked for again at once.
    const json& expires = j.value("expiresIn", json());
    // Milliseconds limited to one day: -5 gives 0 and 90000000 gives 86400000. A value that is not
    // an integer gives 0.
    out.accessExpiresInMs =
        expires.is_number_integer() ? std::clamp<int64_t>(expires.get<int64_t>(), 0, 86400000) : 0;
    const json& u = j.value("user", json());
    if (u.is_object()) {
        auto str = [&](const char* k) {
            return u.value(k, json()).is_string() ? u[k].get<std::string>() : "";
        };
        AuthUser user;
        user.userId = str("userId");
        user.displayName = str("displayName");
        user.email = str("email");
        user.photoUrl = str("photoUrl");
        user.isAnonymous = u.value("isAnonymous", json()).is_boolean() && u["isAnonymous"].get<bool>();
        user.isEmailVerified =
            u.value("isEmailVerified", json()).is_boolean() && u["isEmailVerified"].get<bool>();
        if (user.userId.empty()) return false;
        out.user = user;
    }
    return true;
}

HttpAuthTransport::HttpAuthTransport(std::string baseUrl) : _s(std::make_shared<HttpAuthShared>()) {
    while (!baseUrl.empty() && baseUrl.back() == '/')
        baseUrl.pop_back();
    _s->base = std::move(baseUrl);
    // Done before the worker starts, so that curl's global setup does not race with its first use.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _worker = std::thread([s = _s] {
        for (;;) {
            HttpAuthShared::Op op;
            {
                std::unique_lock lock(s->m);
                s->wake.wait(lock, [&] { return s->stop || !s->ops.empty(); });
                // Stop is tested before the queue, so operations still waiting at shutdown are not
                // sent.
                if (s->stop) return;
                op = std::move(s->ops.front());
                s->ops.pop_front();
            }
            // Runs without the lock; otherwise Send and Pump would block for the whole network
            // call.
            AuthReply reply = Call(s->base, op);
            std::lock_guard lock(s->m);
            // The callback is only bound to its reply here; Pump runs it, so it never runs on the
            // worker.
            s->results.push_back([done = std::move(op.done), reply] { done(reply); });
            s->answered.notify_all();
        }
    });
    _hook = engine::Engine::AddFrameHook([this] { Pump(); });
}

HttpAuthTransport::~HttpAuthTransport() {
    // The hook holds a raw this, so it goes first. The join below then waits for a call in
    // progress, which curl's timeout limits to 30 seconds.
    engine::Engine::RemoveFrameHook(_hook);
    {
        std::lock_guard lock(_s->m);
        _s->stop = true;
    }
    _s->wake.notify_all();
    if (_worker.joinable()) _worker.join();
}

void HttpAuthTransport::Send(const std::string& op, const std::string& token, const json& args,
                             std::function<void(AuthReply)> done) {
    std::lock_guard lock(_s->m);
    // The replace handler swaps invalid UTF-8 for a substitute character; by default dump would
    // throw.
    _s->ops.push_back(
        {op, token, args.dump(-1, ' ', false, json::error_handler_t::replace), std::move(done)});
    ++_s->unanswered;
    _s->wake.notify_all();
}

bool HttpAuthTransport::Busy() const {
    std::lock_guard lock(_s->m);
    return _s->unanswered > 0;
}

void HttpAuthTransport::Pump() {
    std::deque<std::function<void()>> results;
    {
        std::unique_lock lock(_s->m);
        int wait = HttpDbTransport::FrameWaitMs();
        // Waits only when an answer is due and none is ready. The wait releases the lock, so the
        // worker can store its result and end the wait early.
        if (wait > 0 && _s->results.empty() && _s->unanswered > 0)
            _s->answered.wait_for(lock, std::chrono::milliseconds(wait),
                                  [&] { return !_s->results.empty(); });
        results.swap(_s->results);
        _s->unanswered -= int(results.size());
    }
    // Run after the lock is released, because a callback may call Send, which takes the same
    // mutex.
    for (auto& r : results)
        r();
}

std::shared_ptr<AuthClient> ConnectAuthService(const std::string& baseUrl, const std::string& deviceDataDir) {
    return std::make_shared<AuthClient>(std::make_unique<HttpAuthTransport>(baseUrl), deviceDataDir);
}

} // namespace platform
