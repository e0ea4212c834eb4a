#pragma once
// Reading a backend request: the path and its query arguments, decoded and kept in the order they
// arrived, and typed access to them that refuses what a well-behaved client never sends. Every
// refusal is a BadRequest with a message naming the argument, answered as a 4xx JSON error.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirel::devserver {

class BadRequest : public std::runtime_error {
public:
    explicit BadRequest(const std::string& message, int status = 400)
        : std::runtime_error(message), status(status) {}
    int status;
};

struct Query {
    std::string path;
    std::vector<std::pair<std::string, std::string>> args; // decoded, in arrival order

    // "/api/checkin user_id=u1 game_code=mirel": the form the console prints and matches.
    std::string Line() const;
};

// Splits "path?query" and percent-decodes it ('+' is a space). Throws BadRequest for a malformed
// escape, text that is not UTF-8, a control character, an argument without a name or given twice.
Query ParseTarget(std::string_view target);

// Typed, checked access to the arguments of one request.
class Args {
public:
    explicit Args(const Query& query) : _query(query) {}

    bool Has(std::string_view name) const;
    // A required text of at most `maxLength` bytes; `allowEmpty` false refuses "".
    std::string Text(std::string_view name, size_t maxLength = 200, bool allowEmpty = false) const;
    // An optional text: "" when absent.
    std::string OptionalText(std::string_view name, size_t maxLength = 200) const;
    // A whole number in [min, max]; "12.0" is read as 12 for fields that travel as decimals.
    int64_t Int(std::string_view name, int64_t min, int64_t max) const;
    // An amount of reais with a point and at most two decimals ("12.50", "7.5", "5"), in cents.
    int64_t Cents(std::string_view name, int64_t maxCents = 100'000'00) const;
    // One of `names`; returns its position.
    size_t OneOf(std::string_view name, const std::vector<std::string_view>& names) const;
    std::string Email(std::string_view name) const;
    // An identifier (device or player id): printable, no spaces, at most 128 bytes.
    std::string Id(std::string_view name) const;

    const Query& query() const { return _query; }

private:
    const std::string* Find(std::string_view name) const;
    const Query& _query;
};

// The readings behind Args::Int and Args::Cents, for values that come from elsewhere (the console).
int64_t ParseWhole(std::string_view name, const std::string& text, int64_t min, int64_t max);
int64_t ParseCents(std::string_view name, const std::string& text, int64_t maxCents = 100'000'00);

// Cents as the text a player reads: 750 -> "7,50".
std::string ReaisText(int64_t cents);
// Cents as the number a reply carries: 750 -> 7.5.
double Reais(int64_t cents);

} // namespace mirel::devserver
