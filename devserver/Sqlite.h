#pragma once
// The one adapter over SQLite's C API. Statements are prepared from SQL text written in this
// program (never from request text) and values always travel as bound parameters.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace mirel::devserver {

class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A bound parameter or a column value.
using SqlValue = std::variant<std::monostate, int64_t, std::string>;

class Sqlite {
public:
    // Opens (creating) the database file; ":memory:" for a private in-memory one. Throws SqliteError.
    explicit Sqlite(const std::string& path);
    ~Sqlite();
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;

    // Runs fixed SQL (the schema, pragmas, transaction control) that takes no parameters.
    void Script(const char* sql);

    // One row of a result, columns by position.
    struct Row {
        std::vector<SqlValue> values;
        int64_t Int(size_t i) const;
        std::string Text(size_t i) const;
        bool IsNull(size_t i) const;
    };

    // Prepares `sql` once (cached by its text), binds `params` in order (?1, ?2, ...) and runs it.
    std::vector<Row> Query(std::string_view sql, const std::vector<SqlValue>& params = {});
    std::optional<Row> QueryOne(std::string_view sql, const std::vector<SqlValue>& params = {});
    // Runs a statement that returns no rows; returns the number of rows changed.
    int Run(std::string_view sql, const std::vector<SqlValue>& params = {});

    // All statements between Begin and Commit apply together or not at all.
    class Transaction {
    public:
        explicit Transaction(Sqlite& db);
        ~Transaction(); // rolls back unless committed
        void Commit();

    private:
        Sqlite& _db;
        bool _done = false;
    };

private:
    sqlite3_stmt* Prepared(std::string_view sql);
    void Bind(sqlite3_stmt* statement, const std::vector<SqlValue>& params);
    [[noreturn]] void Fail(const std::string& what);

    sqlite3* _db = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> _statements;
};

} // namespace mirel::devserver
