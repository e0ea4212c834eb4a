/*
 * Wraps one SQLite connection: SQL text goes in with its parameters, and rows come back as copies
 * that outlive the statement. Query does the central work: Prepared finds or compiles the
 * statement, Bind fills it, and a step loop collects the rows; QueryOne and Run build on it.
 * Compiled statements stay cached until the connection closes. Failures surface as SqliteError,
 * and a Transaction rolls back unless Commit succeeded. The connection is opened without SQLite's
 * own mutex, so callers must not use it from two threads at once.
 */
#include "devserver/Sqlite.h"

#include <cstdlib>
#include <sqlite3.h>

namespace mirel::devserver {

Sqlite::Sqlite(const std::string& path) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed,
        // so the text is copied first.
        std::string why = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        _db = nullptr;
        throw SqliteError("cannot open " + path + ": " + why);
    }
    // Two processes may share one file (two clients on one backend): wait for the other's write.
    sqlite3_busy_timeout(_db, 5000);
}

Sqlite::~Sqlite() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto& [sql, statement] : _statements)
        sqlite3_finalize(statement);
    sqlite3_close(_db);
}

void Sqlite::Fail(const std::string& what) {
    throw SqliteError(what + ": " + sqlite3_errmsg(_db));
}

void Sqlite::Script(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string why = error ? error : "unknown error";
        sqlite3_free(error);
        throw SqliteError("SQL failed: " + why);
    }
}

// The cache owns the returned statement, so callers must not finalize it. The key is the exact SQL
// text; changing values belong in parameters, or each variant would add an entry.
sqlite3_stmt* Sqlite::Prepared(std::string_view sql) {
    if (auto it = _statements.find(sql); it != _statements.end()) {
        sqlite3_reset(it->second);
        // A reset alone keeps the old bindings; clearing them makes any parameter not bound this
        // time NULL.
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(_db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK)
        Fail("cannot prepare '" + std::string(sql) + "'");
    _statements.emplace(std::string(sql), statement);
    return statement;
}

void Sqlite::Bind(sqlite3_stmt* statement, const std::vector<SqlValue>& params) {
    for (size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, so params[0] binds to 1. SQLITE_TRANSIENT makes SQLite
        // copy the text, so `params` need not outlive the call.
        int at = static_cast<int>(i) + 1, rc = SQLITE_OK;
        if (auto* n = std::get_if<int64_t>(&params[i]))
            rc = sqlite3_bind_int64(statement, at, *n);
        else if (auto* s = std::get_if<std::string>(&params[i]))
            rc = sqlite3_bind_text(statement, at, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_null(statement, at);
        if (rc != SQLITE_OK) Fail("cannot bind parameter " + std::to_string(at));
    }
}

std::vector<Sqlite::Row> Sqlite::Query(std::string_view sql, const std::vector<SqlValue>& params) {
    auto* statement = Prepared(sql);
    Bind(statement, params);
    std::vector<Row> rows;
    for (;;) {
        int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            // Resetting frees the cached statement for reuse and keeps the step's error, so Fail
            // still reports the right message.
            sqlite3_reset(statement);
            Fail("statement failed");
        }
        Row row;
        int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                row.values.emplace_back(static_cast<int64_t>(sqlite3_column_int64(statement, c)));
                break;
            case SQLITE_NULL:
                row.values.emplace_back(std::monostate{});
                break;
            default: {
                // Floating-point values and blobs land here too, so 1.5 arrives as "1.5". The byte
                // count is asked for after the conversion to text, and keeps embedded zero bytes.
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                row.values.emplace_back(std::string(text ? text : "", sqlite3_column_bytes(statement, c)));
            }
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_reset(statement);
    return rows;
}

std::optional<Sqlite::Row> Sqlite::QueryOne(std::string_view sql, const std::vector<SqlValue>& params) {
    auto rows = Query(sql, params);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

int Sqlite::Run(std::string_view sql, const std::vector<SqlValue>& params) {
    Query(sql, params);
    // Counts rows of the latest INSERT, UPDATE or DELETE; a statement of another kind leaves the
    // earlier count in place.
    return sqlite3_changes(_db);
}

// Text is parsed up to its first non-digit: "12ab" gives 12, "ab" gives 0. NULL also gives 0, so
// use IsNull to tell them apart. A column out of range throws.
int64_t Sqlite::Row::Int(size_t i) const {
    if (auto* n = std::get_if<int64_t>(&values.at(i))) return *n;
    if (auto* s = std::get_if<std::string>(&values.at(i))) return std::strtoll(s->c_str(), nullptr, 10);
    return 0;
}

std::string Sqlite::Row::Text(size_t i) const {
    if (auto* s = std::get_if<std::string>(&values.at(i))) return *s;
    if (auto* n = std::get_if<int64_t>(&values.at(i))) return std::to_string(*n);
    return "";
}

bool Sqlite::Row::IsNull(size_t i) const {
    return std::holds_alternative<std::monostate>(values.at(i));
}

Sqlite::Transaction::Transaction(Sqlite& db) : _db(db) {
    // IMMEDIATE takes the write lock now, so waiting for another writer happens here rather than
    // at the first write. It fails inside an open transaction, so these do not nest.
    _db.Script("BEGIN IMMEDIATE");
}

Sqlite::Transaction::~Transaction() {
    if (_done) return;
    try {
        _db.Script("ROLLBACK");
    } catch (...) {
        // The connection rolls back by itself when the transaction could not continue.
    }
}

void Sqlite::Transaction::Commit() {
    _db.Script("COMMIT");
    // Set only after COMMIT succeeds; if it throws, the destructor still rolls back.
    _done = true;
}

} // namespace mirel::devserver
