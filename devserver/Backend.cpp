/*
 * Answers requests by looking their path up in a table of operations and running the match against
 * a SQLite database. Handle parses the target, logs it, applies a staged failure if one waits for
 * that path, and otherwise passes the query to Answer, which builds the Call an operation works on
 * and turns exceptions into JSON error replies. One mutex guards the database, the log and the
 * staged failures; it stays held while an operation runs, so operations of one backend do not
 * overlap. The helpers in ops supply replies, local dates, repeat detection and ledger entries.
 */
#include "devserver/Backend.h"

#include "devserver/BackendOperations.h"
#include "devserver/Sqlite.h"
#include "engine/crypto/Crypto.h"

#include <date/tz.h>
#include <filesystem>
#include <fmt/format.h>

namespace mirel::devserver {

namespace ops {

// Derived from the call's own instant, so the timestamps of one request agree with each other and
// follow a clock set in the options.
int64_t Call::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
}

// With the replace handler, bytes that are not valid UTF-8 become the replacement character; the
// default handler would throw while dumping them.
BackendReply Reply(const Json& body, int status) {
    BackendReply r;
    r.status = status;
    r.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    return r;
}

// Title and text go into the markup as given, so both must already be valid HTML text.
BackendReply Page(const std::string& title, const std::string& text) {
    BackendReply r;
    r.contentType = "text/html; charset=utf-8";
    r.body = "<!doctype html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>" + title +
             "</title></head><body><h1>" + title + "</h1><p>" + text + "</p></body></html>\n";
    return r;
}

namespace {
// The zone is looked up once, on first use, and the pointer is reused by later calls.
const date::time_zone* SaoPaulo() {
    static const date::time_zone* zone = date::locate_zone("America/Sao_Paulo");
    return zone;
}
} // namespace

namespace {
// The local day and time of an instant there, without the stream formatting of the date library.
std::pair<date::year_month_day, date::hh_mm_ss<std::chrono::seconds>> LocalParts(Clock::time_point t) {
    // Flooring the local time to days gives the date, and what remains is the time of day. At an
    // offset of -3 hours, 02:30:00 UTC becomes 23:30:00 of the day before.
    auto local = SaoPaulo()->to_local(std::chrono::floor<std::chrono::seconds>(t));
    auto day = std::chrono::floor<date::days>(local);
    return {date::year_month_day(day), date::hh_mm_ss<std::chrono::seconds>(local - day)};
}
} // namespace

// Zero padding keeps the text at ten characters for four-digit years, the form AddDays accepts,
// and makes it sort in date order.
std::string LocalDate(Clock::time_point t) {
    auto [ymd, time] = LocalParts(t);
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                       static_cast<unsigned>(ymd.day()));
}

std::string LocalDateTime(Clock::time_point t) {
    auto [ymd, time] = LocalParts(t);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                       time.hours().count(), time.minutes().count(), time.seconds().count());
}

// Shifts a YYYY-MM-DD date and returns an empty string for text that is not a real date in that
// form. "2024-02-28" plus 2 gives "2024-03-01", since that year has a 29 February.
std::string AddDays(const std::string& text, int days) {
    // Reads a run of digits, with -1 marking any other character. It does not check the length, so
    // it may run only after the size test below.
    auto digits = [&](size_t from, size_t count) {
        int n = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            n = n * 10 + (text[i] - '0');
        }
        return n;
    };
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return "";
    int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    date::year_month_day ymd{date::year(y), date::month(static_cast<unsigned>(m)),
                             date::day(static_cast<unsigned>(d))};
    // The date library accepts -1 as a year, so the sign tests are needed besides ok(), which
    // refuses days such as 30 February.
    if (y < 0 || m < 0 || d < 0 || !ymd.ok()) return "";
    // Adding to a count of days, not to the day field, carries over month ends and leap years.
    date::year_month_day shifted(date::sys_days(ymd) + date::days(days));
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(shifted.year()),
                       static_cast<unsigned>(shifted.month()), static_cast<unsigned>(shifted.day()));
}

// A request counts as repeated when the same query was remembered on the same local day; the day
// is part of the fingerprint, so the query is accepted again after midnight. Remember must build
// the fingerprint in exactly the same way.
bool IsRepeat(Call& call) {
    std::string fingerprint = call.today + "\n" + call.args.query().Line();
    auto hash = engine::crypto::ToHex(engine::crypto::Sha256(fingerprint));
    return call.db.QueryOne("SELECT 1 FROM requests_done WHERE fingerprint = ?1", {hash}).has_value();
}

// Meant to run after an operation's last check and inside its transaction, so that a refused
// request is not recorded and can be sent again.
void Remember(Call& call) {
    std::string fingerprint = call.today + "\n" + call.args.query().Line();
    auto hash = engine::crypto::ToHex(engine::crypto::Sha256(fingerprint));
    call.db.Run("INSERT OR IGNORE INTO requests_done(fingerprint, at) VALUES(?1, ?2)", {hash, call.NowMs()});
}

// An existing row is left untouched, so an operation can call this before it reads or updates the
// device. A new row starts with the schema's defaults, such as 0 points.
void EnsureDevice(Call& call, const std::string& device) {
    call.db.Run("INSERT OR IGNORE INTO devices(device_id, created_at) VALUES(?1, ?2)",
                {device, call.NowMs()});
}

// Writes the ledger line and moves the balance by the same amount; the caller's transaction must
// cover both. An empty key is stored as NULL, which SQLite's UNIQUE treats as distinct each time,
// so lines without a key may repeat while a second line with the same key fails.
void Book(Call& call, const std::string& device, const std::string& key, const std::string& description,
          int64_t points) {
    call.db.Run("INSERT INTO statement(device_id, key, at, description, points) VALUES(?1, ?2, ?3, ?4, ?5)",
                {device, key.empty() ? SqlValue{} : SqlValue{key}, call.localTime, description, points});
    call.db.Run("UPDATE devices SET points = points + ?2 WHERE device_id = ?1", {device, points});
}

std::string Expand(const std::string& text, const std::string& baseUrl) {
    std::string out = text;
    // The search resumes behind the inserted address, so a marker inside baseUrl itself cannot
    // make the loop endless. 6 is the marker's length.
    for (auto at = out.find("$BASE$"); at != std::string::npos; at = out.find("$BASE$", at + baseUrl.size()))
        out.replace(at, 6, baseUrl);
    return out;
}

const std::vector<std::string_view> kKeyTypes = {"CPF_CNPJ", "Email", "PhoneNumber", "RandomKey"};

} // namespace ops

namespace {

// Runs at each start, so every statement must tolerate objects that exist. IF NOT EXISTS does not
// alter an existing table, so a column added here would not reach older databases. invite_code is
// unique but may be NULL, which lets many devices have no code yet.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS devices(
  device_id TEXT PRIMARY KEY,
  points INTEGER NOT NULL DEFAULT 0,
  last_level INTEGER NOT NULL DEFAULT 0,
  invite_code TEXT UNIQUE,
  reported_invite_code TEXT NOT NULL DEFAULT '',
  latest_day_reward TEXT NOT NULL DEFAULT '',
  country TEXT NOT NULL DEFAULT '',
  indicated_by TEXT NOT NULL DEFAULT '',
  indicated_at INTEGER NOT NULL DEFAULT 0,
  exchanged_indications INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS devices_indicated_by ON devices(indicated_by);
CREATE TABLE IF NOT EXISTS registrations(
  device_id TEXT PRIMARY KEY, name TEXT NOT NULL, email TEXT NOT NULL, cep TEXT NOT NULL,
  bith_date TEXT NOT NULL, gender TEXT NOT NULL, confirmed INTEGER NOT NULL DEFAULT 0,
  token_hash TEXT, registered_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS statement(
  id INTEGER PRIMARY KEY AUTOINCREMENT, device_id TEXT NOT NULL, key TEXT, at TEXT NOT NULL,
  description TEXT NOT NULL, points INTEGER NOT NULL, UNIQUE(device_id, key));
CREATE TABLE IF NOT EXISTS requests_done(fingerprint TEXT PRIMARY KEY, at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS cashouts(
  id INTEGER PRIMARY KEY AUTOINCREMENT, device_id TEXT NOT NULL, kind TEXT NOT NULL,
  points INTEGER NOT NULL DEFAULT 0, cents INTEGER NOT NULL DEFAULT 0, product_id INTEGER,
  details TEXT NOT NULL, status TEXT NOT NULL, at TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS cashouts_device ON cashouts(device_id, kind);
CREATE TABLE IF NOT EXISTS campaigns(id INTEGER PRIMARY KEY, body TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS faq(id INTEGER PRIMARY KEY, question TEXT NOT NULL, answer TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS campaign_answers(
  device_id TEXT NOT NULL, campaign_id INTEGER NOT NULL, points INTEGER NOT NULL, paid INTEGER NOT NULL,
  at TEXT NOT NULL, PRIMARY KEY(device_id, campaign_id));
CREATE TABLE IF NOT EXISTS challenges(id INTEGER PRIMARY KEY, body TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS challenge_answers(
  device_id TEXT NOT NULL, challenge_id INTEGER NOT NULL, action_points INTEGER NOT NULL,
  answered INTEGER NOT NULL, at TEXT NOT NULL, PRIMARY KEY(device_id, challenge_id));
CREATE TABLE IF NOT EXISTS reward_players(
  player_id TEXT NOT NULL, game_code TEXT NOT NULL, created_at INTEGER NOT NULL,
  checkin_days INTEGER NOT NULL DEFAULT 0, checkin_last TEXT NOT NULL DEFAULT '',
  checkin_cents INTEGER NOT NULL DEFAULT 0,
  watch_date TEXT NOT NULL DEFAULT '', watch_seen INTEGER NOT NULL DEFAULT 0,
  watch_series INTEGER NOT NULL DEFAULT 0, watch_cents INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(player_id, game_code));
CREATE TABLE IF NOT EXISTS withdrawals(
  id INTEGER PRIMARY KEY AUTOINCREMENT, player_id TEXT NOT NULL, game_code TEXT NOT NULL,
  kind TEXT NOT NULL, cents INTEGER NOT NULL, key_type TEXT NOT NULL, pix_key TEXT NOT NULL,
  name TEXT NOT NULL, email TEXT NOT NULL, phone TEXT NOT NULL, at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS leads(
  id INTEGER PRIMARY KEY AUTOINCREMENT, email TEXT NOT NULL, name TEXT NOT NULL, gender TEXT NOT NULL,
  birth_date TEXT NOT NULL, phone TEXT NOT NULL, at TEXT NOT NULL);
)sql";

// The request log is for the console and tests; a long benchmark must not grow it without end.
constexpr size_t kKeptRequests = 10'000;

// Filled once on first use; the static's initialization is thread-safe, and later calls only look
// paths up.
ops::Operations& Table() {
    static ops::Operations table = [] {
        ops::Operations t;
        ops::AddAccountOperations(t);
        ops::AddRewardOperations(t);
        ops::AddCatalogueOperations(t);
        return t;
    }();
    return table;
}

ops::Json Error(const std::string& message) {
    return {{"success", false}, {"error", message}};
}

} // namespace

// Get and Set call these with the mutex held, so they must not call Backend methods that lock it.
std::string StateGet(Sqlite& db, const std::string& key, std::chrono::system_clock::time_point now);
void StateSet(Sqlite& db, const std::string& key, const std::string& value,
              std::chrono::system_clock::time_point now);

// Opens the database, then creates and seeds it in one transaction, so the seeded marks are
// committed together with the rows they stand for. The marks keep later starts from seeding again.
Backend::Backend(BackendOptions options) : _options(std::move(options)) {
    std::string path = ":memory:";
    if (!_options.folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(_options.folder, ec);
        if (ec) throw SqliteError("cannot create " + _options.folder + ": " + ec.message());
        // Replaces the folder's permissions with full access for its owner alone. An error here
        // does not stop the start.
        std::filesystem::permissions(_options.folder, std::filesystem::perms::owner_all, ec);
        path = _options.folder + "/backend.sqlite";
    }
    _db = std::make_unique<Sqlite>(path);
    if (!_options.folder.empty()) {
        // These settings must come before the transaction, because SQLite does not change the
        // journal mode or the synchronous level inside one.
        _db->Script("PRAGMA journal_mode=WAL");
        _db->Script("PRAGMA synchronous=NORMAL");
        // Checkpoints sync the file: fewer, larger ones keep a burst of writes fast.
        _db->Script("PRAGMA wal_autocheckpoint=10000");
    }
    Sqlite::Transaction t(*_db);
    _db->Script(kSchema);
    if (!_db->QueryOne("SELECT value FROM meta WHERE key = 'seeded'")) {
        ops::SeedCatalogues(*_db);
        _db->Run("INSERT INTO meta(key, value) VALUES('seeded', '1')");
    }
    // Folders made before the FAQ existed get its questions once too.
    if (!_db->QueryOne("SELECT value FROM meta WHERE key = 'faq_seeded'")) {
        ops::SeedFaq(*_db);
        _db->Run("INSERT INTO meta(key, value) VALUES('faq_seeded', '1')");
    }
    t.Commit();
}

// Defined here because the header only declares Sqlite, and destroying the unique_ptr needs the
// complete type.
Backend::~Backend() = default;

bool Backend::Serves(std::string_view path) {
    return path.starts_with("/api/") || path == "/register";
}

std::chrono::system_clock::time_point Backend::Now() const {
    return _options.clock ? _options.clock() : std::chrono::system_clock::now();
}

// Takes the mutex itself, so it must not be called while that is held. It shares the numbering
// with Handle.
void Backend::Note(std::string_view target) {
    Query query;
    try {
        query = ParseTarget(target);
    } catch (const BadRequest&) {
        // Kept as received, so the console shows what arrived even when it could not be read.
        query = Query{};
        query.path = std::string(target.substr(0, std::min<size_t>(target.size(), 512)));
    }
    std::lock_guard lock(_mutex);
    _received.push_back({++_sequence, std::move(query)});
    // Dropping the oldest entry does not renumber the rest: after 10,001 requests the log begins
    // at sequence 2.
    if (_received.size() > kKeptRequests) _received.pop_front();
}

BackendReply Backend::Handle(std::string_view target, const std::string& baseUrl) {
    Query query;
    try {
        query = ParseTarget(target);
    } catch (const BadRequest& e) {
        // Must happen before the lock below, as Note locks the same non-recursive mutex.
        Note(target);
        return ops::Reply(Error(e.what()), e.status);
    }
    std::lock_guard lock(_mutex);
    _received.push_back({++_sequence, query});
    if (_received.size() > kKeptRequests) _received.pop_front();
    if (auto it = _failures.find(query.path); it != _failures.end()) {
        // Copied before the entry is erased. Erasing it first thing makes the failure count once;
        // the next request to the path is answered normally.
        Failure f = it->second;
        _failures.erase(it);
        BackendReply r;
        if (f.mode == FailMode::Timeout) {
            // Only marks the reply. The waiting is left to the caller, after the mutex is
            // released, so other requests go on.
            r.hold = true;
        } else if (f.mode == FailMode::Reply) {
            r.body = f.reply;
        } else {
            r = ops::Reply(Error(fmt::format("staged failure {}", f.status)), f.status);
        }
        return r;
    }
    return Answer(query, baseUrl);
}

// Expects the mutex to be held. The clock is read once, so the local date and time in the call
// agree even at midnight.
BackendReply Backend::Answer(const Query& query, const std::string& baseUrl) {
    auto op = Table().find(query.path);
    if (op == Table().end()) return ops::Reply(Error("unknown operation " + query.path), 404);
    Args args(query);
    auto now = Now();
    ops::Call call{*_db, args, now, ops::LocalDate(now), ops::LocalDateTime(now), baseUrl, _options};
    try {
        return op->second(call);
    } catch (const BadRequest& e) {
        // Bad arguments keep the status they were thrown with; other exceptions become a 500.
        return ops::Reply(Error(e.what()), e.status);
    } catch (const std::exception& e) {
        return ops::Reply(Error(std::string("backend failure: ") + e.what()), 500);
    }
}

// Returns copies, so the caller can read them without the lock while new requests arrive.
std::vector<ReceivedRequest> Backend::Requests(std::string_view path) const {
    std::lock_guard lock(_mutex);
    std::vector<ReceivedRequest> out;
    for (auto& r : _received)
        if (path.empty() || r.query.path == path) out.push_back(r);
    return out;
}

// One failure can wait per path, so staging a second replaces the first. The status matters only
// in Status mode and the reply only in Reply mode.
void Backend::FailNext(const std::string& path, FailMode mode, int status, std::string reply) {
    std::lock_guard lock(_mutex);
    _failures[path] = Failure{mode, status, std::move(reply)};
}

std::string Backend::Get(const std::string& key) {
    std::lock_guard lock(_mutex);
    return StateGet(*_db, key, Now());
}

void Backend::Set(const std::string& key, const std::string& value) {
    std::lock_guard lock(_mutex);
    // If StateSet throws, the commit is not reached.
    Sqlite::Transaction t(*_db);
    StateSet(*_db, key, value, Now());
    t.Commit();
}

} // namespace mirel::devserver
