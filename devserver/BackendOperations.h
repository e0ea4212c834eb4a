#pragma once
// Inside the backend: what one operation sees, and the tables each area adds its operations to.
#include "devserver/Backend.h"
#include "devserver/Sqlite.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

namespace mirel::devserver::ops {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::system_clock;

struct Call {
    Sqlite& db;
    const Args& args;
    Clock::time_point now;
    std::string today;     // yyyy-MM-dd in America/Sao_Paulo
    std::string localTime; // yyyy-MM-dd HH:mm:ss there
    const std::string& baseUrl;
    const BackendOptions& options;
    int64_t NowMs() const;
};

using Operation = BackendReply (*)(Call&);
using Operations = std::map<std::string, Operation, std::less<>>;

void AddAccountOperations(Operations& table);
void AddRewardOperations(Operations& table);
void AddCatalogueOperations(Operations& table);
// The questions and answers of the FAQ page.
void SeedFaq(Sqlite& db);

BackendReply Reply(const Json& body, int status = 200);
BackendReply Page(const std::string& title, const std::string& text);

// Dates in America/Sao_Paulo.
std::string LocalDate(Clock::time_point t);
std::string LocalDateTime(Clock::time_point t);
// "2026-03-01" plus `days` days; "" for a text that is not such a date.
std::string AddDays(const std::string& date, int days);

// A request that debits is refused when an identical one (same path and arguments) was accepted
// the same day; Remember marks it accepted, inside the transaction that debits.
bool IsRepeat(Call& call);
void Remember(Call& call);

// A device's points account is opened at its first request.
void EnsureDevice(Call& call, const std::string& device);
// Books an entry in the device's statement and moves its points; `key` (may be empty) books once.
void Book(Call& call, const std::string& device, const std::string& key, const std::string& description,
          int64_t points);

// The catalogues' pictures and links point at the server itself: "$BASE$" stands for its address.
std::string Expand(const std::string& text, const std::string& baseUrl);
// Checks a catalogue entry written by hand (the console's backend set); throws BadRequest.
Json CheckedCampaign(int64_t id, const std::string& text);
Json CheckedChallenge(int64_t id, const std::string& text);
// The shipped catalogues, written the first time the database is created.
void SeedCatalogues(Sqlite& db);

// The Pix key kinds, by member name.
extern const std::vector<std::string_view> kKeyTypes;

constexpr int64_t kMinimumWithdrawalCents = 500;

} // namespace mirel::devserver::ops
