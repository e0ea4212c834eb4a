/*
 * Cross-checks a user's stored balance, ledger and Pix requests, collecting problems as text
 * instead of stopping at the first. One pass over the ledger both sums the points and counts Pix
 * debits by server time. The sum is then compared with the stored total, and the debit counts with
 * the requests grouped by the same kind of time.
 */
#include "src/database/LedgerAudit.h"

#include "src/database/Player.h"

#include <map>

namespace Kovalto::DataBase::LedgerAudit {

std::vector<std::string> Check(const nlohmann::json& player, const nlohmann::json& ledger,
                               const nlohmann::json& tradeRequests) {
    std::vector<std::string> problems;
    int64_t sum = 0;
    std::map<nlohmann::json, int> debits; // server time -> Pix debits booked then
    if (ledger.is_object())
        for (auto& [key, entry] : ledger.items()) {
            auto points = entry.is_object() ? entry.find("point_received") : entry.end();
            if (!entry.is_object() || points == entry.end() || !points->is_number_integer()) {
                // The entry is left out of the sum too, so one bad entry can also cause a total
                // mismatch below.
                problems.push_back("ledger entry \"" + key + "\" has no whole point_received");
                continue;
            }
            sum += points->get<int64_t>();
            if (key.rfind(Player::kPixTransferPrefix, 0) == 0 && points->get<int64_t>() < 0)
                ++debits[entry.value("date", nlohmann::json())];
        }
    nlohmann::json total =
        player.is_object() ? player.value("mirel_points", nlohmann::json()) : nlohmann::json();
    // A missing total is accepted only while the ledger sums to zero.
    if (!(total.is_null() && sum == 0) && total != nlohmann::json(sum))
        problems.push_back("mirel_points is " + total.dump() + ", the ledger sums to " + std::to_string(sum));

    std::map<nlohmann::json, int> requests;
    if (tradeRequests.is_object())
        for (auto& [key, request] : tradeRequests.items())
            ++requests[request.is_object() ? request.value("created_at", nlohmann::json())
                                           : nlohmann::json()];
    for (auto& [time, count] : requests) {
        // Counts are compared per time: two requests sharing a time with one debit are reported as
        // 2 against 1.
        int booked = debits.count(time) ? debits[time] : 0;
        if (booked != count)
            problems.push_back(std::to_string(count) + " Pix request(s) at " + time.dump() + " with " +
                               std::to_string(booked) + " debit(s)");
    }
    // Times found in both maps were compared above, so only debits with no request at their time
    // remain.
    for (auto& [time, count] : debits)
        if (!requests.count(time))
            problems.push_back(std::to_string(count) + " Pix debit(s) at " + time.dump() +
                               " without a request");
    return problems;
}

} // namespace Kovalto::DataBase::LedgerAudit
