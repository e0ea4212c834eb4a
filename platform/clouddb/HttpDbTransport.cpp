/*
 * Carries database reads, writes and listened streams over HTTP with libcurl, off the main thread.
 * Reads and writes gather in an outbox on the main thread; Pump, run as a frame hook, hands them
 * to a worker, which sends them through one ordered lane and posts each answer back as a closure.
 * Pump then runs those closures, so callbacks happen on the thread that pumps. Each listened path
 * has a long-lived event stream, opened again after a pause when it ends. The mutex-guarded shared
 * state joins the two sides, and its multi handle must outlive the worker thread.
 */
#include "platform/clouddb/HttpDbTransport.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/WallClock.h"
#include "platform/clouddb/CloudDbClient.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>

namespace platform {
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {
// How long Pump may block for results each frame; 0 means it does not wait. The retry value below
// is the first step of the backoff in RetryDelay.
std::atomic<int> gFrameWaitMs{0};
std::atomic<int> gRetryMs{150};

struct HttpOp {
    std::string method; // GET, PUT, PATCH, DELETE
    DbPath path;        // the node read or written, the base of a multi-path update
    std::string body;
    std::string query;   // besides the credential
    uint64_t number = 0; // in the device's write queue: such writes may travel several at once
    std::vector<DbWriteEntry> entries;
    DbTransport::GetDone getDone;
    DbTransport::WriteDone writeDone;
};

// One curl request with what must live as long as it does. Curl keeps pointers to the header list
// and the receive buffer, so neither may be freed or moved while the handle is active.
struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string received;
    // Detaches the handle before cleaning it up, as libcurl requires, and frees the headers only
    // after that. It can be called again or on a transfer that was not started, because the
    // pointers are null then.
    void Close(CURLM* multi) {
        if (easy) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
        if (headers) curl_slist_free_all(headers);
        easy = nullptr;
        headers = nullptr;
        received.clear();
    }
};

// An operation's place in the ordered lane. It goes from Waiting to InFlight and back on a passing
// failure or when offline, and to Done once answered. A Done item stays until every item before it
// is Done too.
struct LaneItem {
    enum State { Waiting, InFlight, Done } state = Waiting;
    HttpOp op;
    Transfer transfer;
    Clock::time_point next{};
    int delayMs = 0;
    int failures = 0;
    std::function<void()> result; // once answered, delivered when everything before it is
};

class Worker;

// The state of one listened path. It outlives its transfers: a stream that ends keeps its entry,
// with `next` as the earliest time to open it again, until the path is no longer wanted.
struct Stream {
    Worker* worker = nullptr;
    DbPath path;
    Transfer transfer;
    std::string buffer;
    bool open = false; // the server answered 200
    Clock::time_point next{};
    int delayMs = 0;
};

// Parses without exceptions, so a body that is not JSON falls through to the status: an empty 404
// answer gives "HTTP 404".
std::string ErrorOf(const std::string& body, long status) {
    json j = json::parse(body, nullptr, false);
    if (j.is_object() && j.value("error", json()).is_string()) return j["error"];
    return "HTTP " + std::to_string(status);
}

// Returning the full byte count tells curl that everything was taken; a smaller count would abort
// the transfer.
size_t Collect(char* data, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    return size * n;
}
} // namespace

// Owned jointly by the transport and the worker. The mutex covers the plain fields that both
// threads change, while the atomics are ones the worker updates without it. Only the worker drives
// `multi` while it runs; other threads may do no more than wake it.
struct HttpDbShared {
    std::string base;
    std::weak_ptr<CloudDbClient> client;
    std::mutex m;
    std::condition_variable answered;
    std::vector<HttpOp> outbox; // main thread: handed over at the next frame
    std::deque<HttpOp> handed;  // waiting for the worker to take them
    std::deque<std::function<void()>> results;
    std::set<std::string> wanted; // listened paths
    std::string token;
    bool online = true;
    bool linkUp = true; // the device's network (the console's `net`), apart from GoOffline
    bool stop = false;
    std::atomic<bool> reachable{true};
    std::atomic<int> unanswered{0}; // operations handed over and not answered yet
    std::atomic<int> openStreams{0}; // streams the server answered
    CURLM* multi = nullptr;

    // Locks `m` itself, so it must not be called with `m` held. The notification ends a frame wait
    // in Pump.
    void Post(std::function<void()> f) {
        std::lock_guard lock(m);
        results.push_back(std::move(f));
        answered.notify_all();
    }
};

namespace {

// Doubles up to 32 times the first delay. With the default of 150 the delays run 150, 300, 600,
// 1200, 2400, 4800, and then stay at 4800.
int RetryDelay(int previous) {
    int first = gRetryMs.load();
    return previous <= 0 ? first : std::min(previous * 2, first * 32);
}

// Sets what lane requests and streams share. There is no overall timeout here, since a stream is
// meant to stay open; Start adds one for lane requests.
CURL* NewEasy(const std::string& url, std::string* sink) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
    curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, sink);
    return easy;
}

class Worker {
public:
    explicit Worker(std::shared_ptr<HttpDbShared> s) : _s(std::move(s)) {}

    // Each turn copies the shared state, matches streams to the wanted paths, starts what is due,
    // lets curl work, handles finished transfers and then sleeps. The lock is held only for the
    // copy, so network work does not block the main thread. On stop, the remaining transfers are
    // closed and their callbacks are not called.
    void Run() {
        for (;;) {
            std::string token;
            bool online;
            std::set<std::string> wanted;
            {
                std::lock_guard lock(_s->m);
                if (_s->stop) break;
                while (!_s->handed.empty()) {
                    _lane.emplace_back();
                    _lane.back().op = std::move(_s->handed.front());
                    _s->handed.pop_front();
                }
                token = _s->token;
                online = _s->online && _s->linkUp;
                wanted = _s->wanted;
            }
            auto now = Clock::now();
            // Streams follow the listened paths.
            for (auto it = _streams.begin(); it != _streams.end();) {
                if (!wanted.count(it->first)) {
                    // An open stream must be uncounted before its entry goes, because Busy
                    // compares this count with the number of wanted paths.
                    if (it->second.open) --_s->openStreams;
                    it->second.transfer.Close(_s->multi);
                    it = _streams.erase(it);
                } else {
                    ++it;
                }
            }
            for (auto& p : wanted)
                if (!_streams.count(p)) {
                    Stream st;
                    DbPath::Parse(p, st.path);
                    _streams.emplace(p, std::move(st));
                }
            if (!online) {
                // Offline: nothing travels. A write cut off may have arrived: its number makes the resend
                // harmless.
                for (auto& item : _lane)
                    if (item.state == LaneItem::InFlight) {
                        // The item keeps its place in the lane and its retry state, so it goes out
                        // again in the same order once online.
                        item.transfer.Close(_s->multi);
                        item.state = LaneItem::Waiting;
                    }
                for (auto& [p, st] : _streams)
                    if (st.transfer.easy) CloseStream(st, now);
            } else {
                StartLane(token, now);
                for (auto& [p, st] : _streams)
                    if (!st.transfer.easy && now >= st.next) StartStream(st, token);
            }
            int running = 0;
            curl_multi_perform(_s->multi, &running);
            int left = 0;
            // The message is invalid once its handle is removed from the multi handle, which
            // Finished does. Its fields are therefore passed by value and not read afterwards.
            while (CURLMsg* msg = curl_multi_info_read(_s->multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Finished(msg->easy_handle, msg->data.result);
            }
            // Wait for sockets, a wake-up from the main thread, or the next retry.
            int waitMs = 200;
            auto next = Clock::time_point::max();
            if (online)
                for (auto& item : _lane)
                    if (item.state == LaneItem::Waiting) {
                        // One held back by the window waits for an answer, not for a time.
                        if (item.next > now) next = std::min(next, item.next);
                        // Only the first waiting item matters, since StartLane stops at it and
                        // nothing behind it can go earlier.
                        break;
                    }
            if (online)
                for (auto& [p, st] : _streams)
                    if (!st.transfer.easy && st.next > now) next = std::min(next, st.next);
            if (next != Clock::time_point::max()) {
                auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
                // A retry due in 150 ms shortens the sleep to 150, while one due in 4800 ms leaves
                // it at 200. A time already passed becomes 0 and skips the poll.
                waitMs = int(std::clamp<long long>(ms, 0, waitMs));
            }
            // A wake-up sent before this call still makes it return at once, so work handed over
            // since the lock was released does not wait out the sleep.
            if (waitMs > 0) curl_multi_poll(_s->multi, nullptr, 0, waitMs, nullptr);
        }
        for (auto& item : _lane)
            item.transfer.Close(_s->multi);
        for (auto& [p, st] : _streams)
            st.transfer.Close(_s->multi);
    }

private:
    // The credential goes first and escaped. With token "t" and query "client=a&n=7" the address
    // ends in "?auth=t&client=a&n=7". The root path encodes to nothing and so gives "/.json".
    std::string Url(const DbPath& path, const std::string& token, const std::string& query) const {
        std::string url = _s->base + "/" + HttpDbTransport::EncodePath(path) + ".json";
        std::string q = query;
        if (!token.empty()) {
            char* t = curl_easy_escape(nullptr, token.c_str(), int(token.size()));
            q = "auth=" + std::string(t) + (q.empty() ? "" : "&" + q);
            curl_free(t);
        }
        return q.empty() ? url : url + "?" + q;
    }

    // Starts what may go now, in order: numbered writes up to a window at once (each sent while
    // the one before it is unanswered names it, so the server applies them in order); anything
    // else alone, once everything before it is answered.
    void StartLane(const std::string& token, Clock::time_point now) {
        int inFlight = 0;
        bool alone = false;
        for (auto& item : _lane)
            if (item.state == LaneItem::InFlight) {
                ++inFlight;
                alone = alone || !item.op.number;
            }
        // An operation without a number is in flight, and it has to be answered before anything
        // else starts.
        if (alone) return;
        const LaneItem* previous = nullptr; // the nearest one before not yet answered
        for (std::size_t i = 0; i < _lane.size(); ++i) {
            LaneItem& item = _lane[i];
            if (item.state == LaneItem::Waiting) {
                // A waiting item whose retry time has not come also blocks those after it;
                // overtaking it would break the order.
                if (now < item.next || inFlight >= kWindow) return;
                if (!item.op.number && (i > 0 || inFlight > 0)) return;
                std::string query = item.op.query;
                // With writes 7, 8 and 9 waiting, 7 goes plain, 8 carries after=7 and 9 carries
                // after=8. If 8 is already answered while 7 is not, 9 names 7. A numbered write's
                // query already holds its client and number, so the leading "&" has something to
                // follow.
                if (item.op.number && previous && previous->op.number)
                    query += "&after=" + std::to_string(previous->op.number);
                Start(item, token, query);
                ++inFlight;
                if (!item.op.number) return;
            }
            if (item.state != LaneItem::Done) previous = &item;
        }
    }

    void Start(LaneItem& item, const std::string& token, const std::string& query) {
        HttpOp& op = item.op;
        // Curl writes straight into this item's buffer, which works because lane items do not move
        // in the deque.
        item.transfer.easy = NewEasy(Url(op.path, token, query), &item.transfer.received);
        CURL* e = item.transfer.easy;
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, 30000L);
        if (op.method != "GET") {
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, op.method.c_str());
            if (op.method != "DELETE") {
                // Curl does not copy the body, so `op.body` must stay unchanged until the transfer
                // is closed. A DELETE skips this, although Write fills in a body for it too.
                curl_easy_setopt(e, CURLOPT_POSTFIELDS, op.body.c_str());
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, long(op.body.size()));
            }
        }
        item.transfer.headers = curl_slist_append(nullptr, "Content-Type: application/json");
        // An empty Expect header stops curl from announcing a larger body and waiting for the
        // server's go-ahead before sending it.
        item.transfer.headers = curl_slist_append(item.transfer.headers, "Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, item.transfer.headers);
        curl_multi_add_handle(_s->multi, e);
        item.state = LaneItem::InFlight;
    }

    void StartStream(Stream& st, const std::string& token) {
        st.buffer.clear();
        st.transfer.easy = NewEasy(Url(st.path, token, ""), &st.transfer.received);
        CURL* e = st.transfer.easy;
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, StreamData);
        st.worker = this;
        // Replaces the string sink set by NewEasy with the stream itself. Map entries keep their
        // address, so the pointer holds until the entry is erased, which happens after its
        // transfer is closed.
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &st);
        // A silent stream is a dead one: the server says keep-alive well within this.
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 45L);
        st.transfer.headers = curl_slist_append(nullptr, "Accept: text/event-stream");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, st.transfer.headers);
        curl_multi_add_handle(_s->multi, e);
    }

    // Keeps the open count right and allows an immediate reopening; Finished sets a later time
    // afterwards when it wants a pause.
    void CloseStream(Stream& st, Clock::time_point now) {
        st.transfer.Close(_s->multi);
        if (st.open) --_s->openStreams;
        st.open = false;
        st.next = now;
    }

    // Runs inside curl_multi_perform, where the handle must not be removed. To end a stream it
    // returns 0 instead: curl fails the transfer, and Finished does the closing.
    static size_t StreamData(char* data, size_t size, size_t n, void* user) {
        auto* st = static_cast<Stream*>(user);
        Worker* self = st->worker;
        size_t bytes = size * n;
        long status = 0;
        curl_easy_getinfo(st->transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200) {
            // Keeps the start of an error answer for the message Finished builds. The bytes are
            // reported as taken, so the transfer ends normally with its status.
            if (st->transfer.received.size() < 65536) st->transfer.received.append(data, bytes);
            return bytes;
        }
        if (!st->open) {
            st->open = true;
            st->delayMs = 0;
            ++self->_s->openStreams;
            self->_s->reachable = true;
        }
        if (st->buffer.size() > (64u << 20)) return 0; // an event that never ends: drop the stream
        st->buffer.append(data, bytes);
        bool ended = false;
        // Chunks need not match events, so an incomplete event stays in the buffer for the next
        // call.
        HttpDbTransport::ParseEvents(st->buffer, [&](const std::string& event, const std::string& data) {
            self->Event(*st, event, data, ended);
        });
        return ended ? 0 : bytes;
    }

    // Turns one stream event into a result for the main thread. The closure holds the client
    // weakly, so an event arriving after the client is gone does nothing. Names not handled here
    // are ignored.
    void Event(Stream& st, const std::string& event, const std::string& data, bool& ended) {
        std::weak_ptr<CloudDbClient> client = _s->client;
        DbPath path = st.path;
        if (event == "put" || event == "patch") {
            json j = json::parse(data, nullptr, false);
            if (!j.is_object() || !j.value("path", json()).is_string() || !j.contains("data")) {
                engine::Log::Warning("Database stream at \"" + path.ToString() +
                                     "\" sent an unreadable event.");
                return;
            }
            bool patch = event == "patch";
            _s->Post([client, path, rel = j["path"].get<std::string>(), value = j["data"], patch] {
                if (auto c = client.lock()) c->OnServerEvent(path, rel, value, patch);
            });
        } else if (event == "cancel") {
            Cancel(st, "Permission denied");
            ended = true;
        } else if (event == "auth_revoked") {
            // Opened again with the credential of that time.
            ended = true;
        }
    }

    // Gives up listening at the server's word. Dropping the path from `wanted` makes the next turn
    // of Run erase the stream, and stops Busy from waiting for it. The result is pushed directly
    // because Post would lock `m` a second time.
    void Cancel(Stream& st, const std::string& error) {
        std::weak_ptr<CloudDbClient> client = _s->client;
        DbPath path = st.path;
        {
            std::lock_guard lock(_s->m);
            _s->wanted.erase(path.ToString());
            _s->results.push_back([client, path, error] {
                if (auto c = client.lock()) c->OnListenCancelled(path, error);
            });
            _s->answered.notify_all();
        }
        st.next = Clock::time_point::max();
    }

    // Finds the owner of a finished handle, first in the lane and then among the streams. A
    // refused stream (401 or 403) is cancelled; any other end leads to a delayed reopening.
    void Finished(CURL* easy, CURLcode code) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        for (auto& item : _lane)
            if (item.state == LaneItem::InFlight && item.transfer.easy == easy)
                return LaneDone(item, code, status);
        for (auto& [p, st] : _streams) {
            if (st.transfer.easy != easy) continue;
            // Copied first, because CloseStream clears the received text and the open flag.
            std::string body = st.transfer.received;
            bool wasOpen = st.open;
            CloseStream(st, Clock::now());
            if (status == 401 || status == 403) {
                Cancel(st, ErrorOf(body, status));
                return;
            }
            if (!wasOpen) _s->reachable = false;
            // The delay was reset to 0 when the stream opened, so a broken open stream waits one
            // first step, while repeated failures to open wait longer each time.
            st.delayMs = RetryDelay(st.delayMs);
            st.next = Clock::now() + std::chrono::milliseconds(st.delayMs);
            return;
        }
    }

    // Either puts the operation back for another try or settles it with a result. Refusals such as
    // 400 or 403 are final answers: they are delivered as errors and still count as the server
    // being reachable.
    void LaneDone(LaneItem& item, CURLcode code, long status) {
        std::string body = std::move(item.transfer.received);
        item.transfer.Close(_s->multi);
        // 409: an earlier write of the queue had not arrived; sent again after it.
        bool transient = code != CURLE_OK || status >= 500 || status == 408 || status == 409 ||
                         status == 429 || status == 0;
        if (transient) {
            item.state = LaneItem::Waiting;
            // The first retry goes at once: a kept connection the server had just closed fails so.
            if (status == 409 || item.failures++ == 0) {
                // With a first delay of 150, failures wait 0, then 150, then 300 ms. A 409 leaves
                // the failure count alone, because the condition stops before the increment.
                item.delayMs = 0;
            } else {
                _s->reachable = false;
                item.delayMs = RetryDelay(item.delayMs);
            }
            item.next = Clock::now() + std::chrono::milliseconds(item.delayMs);
            return;
        }
        _s->reachable = true;
        item.delayMs = 0;
        item.state = LaneItem::Done;
        HttpOp& op = item.op;
        bool ok = status >= 200 && status < 300;
        std::string error = ok ? "" : ErrorOf(body, status);
        json value = ok ? json::parse(body, nullptr, false) : json();
        // A success status with text that is not JSON, an empty body included, is reported as a
        // failure.
        if (ok && value.is_discarded()) {
            ok = false;
            error = "The database sent an unreadable answer.";
        }
        if (op.getDone) {
            json stored;
            // Normalize runs only on a good answer, so an earlier error text is kept. Placeholders
            // are not allowed, as the server's answer should hold final values.
            if (ok && !(error = DbTree::Normalize(value, op.path.Depth(), false, stored)).empty()) ok = false;
            item.result = [done = std::move(op.getDone), ok, error, stored] { done(ok, error, stored); };
        } else {
            std::vector<DbWriteEntry> resolved;
            if (ok) {
                for (auto& e : op.entries) {
                    const json* v = &value;
                    // A multi-path answer is looked up by path relative to the base, built just as
                    // in Write: base a and entry a/b/c give "b/c". An entry missing from the
                    // answer keeps the value that was sent. Other methods use the whole answer for
                    // their entry.
                    if (op.method == "PATCH") {
                        std::string rel;
                        for (std::size_t i = op.path.Depth(); i < e.path.Depth(); ++i)
                            rel += (rel.empty() ? "" : "/") + e.path.Segments()[i];
                        auto it = value.is_object() ? value.find(rel) : value.end();
                        v = value.is_object() && it != value.end() ? &*it : &e.value;
                    }
                    json stored;
                    if (!DbTree::Normalize(*v, e.path.Depth(), false, stored).empty()) stored = e.value;
                    resolved.push_back({e.path, std::move(stored)});
                }
            }
            item.result = [done = std::move(op.writeDone), ok, error, resolved = std::move(resolved)] {
                done(ok, error, resolved);
            };
        }
        // Answers are delivered in the order the operations were made.
        while (!_lane.empty() && _lane.front().state == LaneItem::Done) {
            // Posted before the count falls, so Busy cannot see the operation as gone from both
            // places.
            _s->Post(std::move(_lane.front().result));
            _lane.pop_front();
            --_s->unanswered;
        }
    }

    std::shared_ptr<HttpDbShared> _s;
    static constexpr int kWindow = 6;
    std::deque<LaneItem> _lane; // references stay valid as it grows at the back and shrinks at the front
    std::map<std::string, Stream> _streams;
};

} // namespace

void HttpDbTransport::SetFrameWaitMs(int milliseconds) {
    gFrameWaitMs = std::max(0, milliseconds);
}

int HttpDbTransport::FrameWaitMs() {
    return gFrameWaitMs;
}

void HttpDbTransport::SetRetryDelayMs(int milliseconds) {
    // At least 1, since a first delay of 0 would make RetryDelay return 0 forever and retry
    // without a pause.
    gRetryMs = std::max(1, milliseconds);
}

HttpDbTransport::HttpDbTransport(std::string baseUrl, std::string serverId)
    : _serverId(std::move(serverId)), _s(std::make_shared<HttpDbShared>()) {
    // Url adds its own slash, so trailing ones are removed.
    while (!baseUrl.empty() && baseUrl.back() == '/')
        baseUrl.pop_back();
    _s->base = std::move(baseUrl);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _s->multi = curl_multi_init();
    // Every connection of the write window is kept for the next writes.
    curl_multi_setopt(_s->multi, CURLMOPT_MAXCONNECTS, 64L);
    // Started only after the shared state is complete, because the worker uses the base address
    // and the multi handle at once.
    _worker = std::thread([s = _s] {
        Worker w(s);
        w.Run();
    });
    _hook = engine::Engine::AddFrameHook([this] { Pump(); });
}

// The order matters. The hook goes first so that no later frame calls Pump on this object, then
// the worker is stopped and joined, and only then is the multi handle freed, after Run has closed
// its transfers. Results not yet delivered are dropped.
HttpDbTransport::~HttpDbTransport() {
    engine::Engine::RemoveFrameHook(_hook);
    {
        std::lock_guard lock(_s->m);
        _s->stop = true;
    }
    curl_multi_wakeup(_s->multi);
    if (_worker.joinable()) _worker.join();
    curl_multi_cleanup(_s->multi);
}

void HttpDbTransport::Attach(std::weak_ptr<CloudDbClient> client) {
    std::lock_guard lock(_s->m);
    _s->client = client;
    DbTransport::Attach(std::move(client));
}

void HttpDbTransport::SetAuthToken(const std::string& token) {
    std::lock_guard lock(_s->m);
    _s->token = token;
}

// Counts an operation at every stage: in the outbox, with the worker, or as a result not yet taken
// by Pump. A listened path counts until its stream has opened, so this stays true while a stream
// cannot connect.
bool HttpDbTransport::Busy() const {
    std::lock_guard lock(_s->m);
    return !_s->outbox.empty() || !_s->results.empty() || _s->unanswered > 0 ||
           int(_s->wanted.size()) > _s->openStreams;
}

bool HttpDbTransport::Connected() const {
    std::lock_guard lock(_s->m);
    return _s->online && _s->linkUp && _s->reachable;
}

int64_t HttpDbTransport::NowMs() const {
    return engine::WallClock::NowUtc().time_since_epoch().count();
}

void HttpDbTransport::SetOnline(bool online) {
    {
        std::lock_guard lock(_s->m);
        _s->online = online;
        if (online) _s->reachable = true; // found out by the next transfer
    }
    // Ends the worker's sleep, so that transfers are cut or resumed at once and not up to 200 ms
    // later.
    curl_multi_wakeup(_s->multi);
}

void HttpDbTransport::SetLinkUp(bool up) {
    {
        std::lock_guard lock(_s->m);
        _s->linkUp = up;
        if (up) _s->reachable = true;
    }
    curl_multi_wakeup(_s->multi);
}

// Only queues the request; it leaves with a later Pump. The outbox is filled without a lock, so
// this and Write belong on the main thread.
void HttpDbTransport::Get(const DbPath& path, GetDone done) {
    HttpOp op;
    op.method = "GET";
    op.path = path;
    op.getDone = std::move(done);
    _s->outbox.push_back(std::move(op));
}

// Needs at least one entry, since the first is read unchecked. One entry becomes a PUT, or a
// DELETE when null; several become one PATCH. Without both a client name and a nonzero number the
// write is unnumbered and travels alone.
void HttpDbTransport::Write(const std::vector<DbWriteEntry>& entries, const WriteOrigin& origin,
                            WriteDone done) {
    HttpOp op;
    op.entries = entries;
    op.writeDone = std::move(done);
    if (!origin.client.empty() && origin.number) {
        char* c = curl_easy_escape(nullptr, origin.client.c_str(), int(origin.client.size()));
        op.query = "client=" + std::string(c) + "&n=" + std::to_string(origin.number);
        op.number = origin.number;
        curl_free(c);
    }
    if (entries.size() == 1) {
        op.path = entries.front().path;
        op.method = entries.front().value.is_null() ? "DELETE" : "PUT";
        op.body = entries.front().value.dump();
    } else {
        // The deepest common parent of every entry, the others relative to it.
        DbPath base = entries.front().path.Parent();
        // Entries a/b/c and a/d start from base a/b and climb to a, giving the keys "b/c" and "d".
        // The base must lie strictly above each entry, or that entry's key would be empty.
        for (auto& e : entries)
            while (!base.Contains(e.path) || base == e.path)
                base = base.Parent();
        json body = json::object();
        for (auto& e : entries) {
            std::string rel;
            for (std::size_t i = base.Depth(); i < e.path.Depth(); ++i)
                rel += (rel.empty() ? "" : "/") + e.path.Segments()[i];
            body[rel] = e.value;
        }
        op.path = base;
        op.method = "PATCH";
        op.body = body.dump();
    }
    _s->outbox.push_back(std::move(op));
}

void HttpDbTransport::Listen(const DbPath& path) {
    {
        std::lock_guard lock(_s->m);
        _s->wanted.insert(path.ToString());
    }
    curl_multi_wakeup(_s->multi);
}

void HttpDbTransport::Unlisten(const DbPath& path) {
    {
        std::lock_guard lock(_s->m);
        _s->wanted.erase(path.ToString());
    }
    curl_multi_wakeup(_s->multi);
}

void HttpDbTransport::Pump() {
    auto client = _client.lock();
    // What the frame wrote is in the device's queue before any of it leaves.
    if (client) client->FlushQueue();
    std::deque<std::function<void()>> results;
    {
        std::unique_lock lock(_s->m);
        bool hold = false;
        // The source runs with `m` held, so it must not call methods here that lock it. When it
        // has no token to give, the outbox is held back in order for a later frame, while answers
        // are still delivered.
        if (_tokenSource) {
            auto token = _tokenSource();
            hold = !token;
            if (token) _s->token = *token;
        }
        if (!hold && !_s->outbox.empty()) {
            // Raised under the lock and before the handover, so the worker cannot lower the count
            // for these operations first.
            _s->unanswered += int(_s->outbox.size());
            for (auto& op : _s->outbox)
                _s->handed.push_back(std::move(op));
            _s->outbox.clear();
            curl_multi_wakeup(_s->multi);
        }
        int wait = gFrameWaitMs.load();
        // Open streams count too: another device's change may be on its way to a listener.
        if (wait > 0 && _s->results.empty() && _s->online && _s->linkUp &&
            (_s->unanswered > 0 || !_s->wanted.empty()))
            _s->answered.wait_for(lock, std::chrono::milliseconds(wait),
                                  [&] { return !_s->results.empty(); });
        // Taken out under the lock but run without it, as a callback may call Listen or Busy,
        // which lock `m` themselves. Results posted meanwhile wait for the next frame.
        results.swap(_s->results);
    }
    for (auto& r : results)
        r();
    if (client) client->SaveIfDirty();
}

std::shared_ptr<CloudDbClient>
ConnectCloudDatabase(const std::string& baseUrl, const std::string& deviceDataDir, const std::string& token) {
    auto transport = std::make_unique<HttpDbTransport>(baseUrl, "http:" + baseUrl);
    // Set before the client takes the transport and starts, so that its first requests already
    // carry the token.
    transport->SetAuthToken(token);
    auto client = std::make_shared<CloudDbClient>(std::move(transport), deviceDataDir);
    client->Start();
    return client;
}

// Null when the database is of another kind or uses another transport. The pointer does not own
// the transport, which belongs to the client.
HttpDbTransport* HttpTransportOf(ICloudDatabase& database) {
    auto* client = dynamic_cast<CloudDbClient*>(&database);
    return client ? dynamic_cast<HttpDbTransport*>(&client->transport()) : nullptr;
}

// Escapes byte by byte, the dot included: the key "a b.c" becomes "a%20b%2Ec". The unsigned type
// keeps bytes above 127 valid for isalnum and as indexes into the hex digits.
std::string HttpDbTransport::EncodePath(const DbPath& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (auto& key : path.Segments()) {
        if (!out.empty()) out += '/';
        for (unsigned char c : key) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '~') {
                out += char(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
    }
    return out;
}

// Consumes complete events and leaves the rest. From "event: put\ndata: {}\n\nevent: ke" it
// reports "put" with "{}" and keeps "event: ke" for the next chunk.
void HttpDbTransport::ParseEvents(std::string& buffer,
                                  const std::function<void(const std::string&, const std::string&)>& event) {
    // Events end with a blank line; "event:" names one, "data:" lines carry it.
    for (;;) {
        std::size_t end = buffer.find("\n\n");
        std::size_t sep = 2;
        // Takes whichever blank line comes first, so both line endings work; `end` may be npos
        // here, which any found position is below.
        if (std::size_t crlf = buffer.find("\r\n\r\n"); crlf != std::string::npos && crlf < end) {
            end = crlf;
            sep = 4;
        }
        if (end == std::string::npos) return;
        std::string block = buffer.substr(0, end);
        buffer.erase(0, end + sep);
        std::string name = "message", data;
        std::size_t pos = 0;
        while (pos <= block.size()) {
            std::size_t nl = block.find('\n', pos);
            std::string line = block.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // On a match, replaces `line` with the value, less one leading space; otherwise it
            // leaves the line alone for the next test. Lines matching neither name are skipped,
            // and several data lines are joined with newlines.
            auto field = [&](const char* f) {
                std::size_t n = std::strlen(f);
                if (line.compare(0, n, f) != 0) return false;
                std::string v = line.substr(n);
                if (!v.empty() && v.front() == ' ') v.erase(0, 1);
                line = v;
                return true;
            };
            if (field("event:"))
                name = line;
            else if (field("data:"))
                data += (data.empty() ? "" : "\n") + line;
            if (nl == std::string::npos) break;
            pos = nl + 1;
        }
        event(name, data);
    }
}

} // namespace platform
