#pragma once
// A check of one user's stored money nodes, for tests and the console: the stored total is the
// ledger's sum, and every points-trade Pix request has exactly one debit of its own (written in
// the same update, so stamped with the same server time).
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Kovalto::DataBase::LedgerAudit {

// What is wrong, one line each; empty when all holds. The arguments are the stored nodes
// players/{uid}, extract_points/{uid}/data_extract and pix_for_trade_points/{uid} (null when missing).
std::vector<std::string> Check(const nlohmann::json& player, const nlohmann::json& ledger,
                               const nlohmann::json& tradeRequests);

} // namespace Kovalto::DataBase::LedgerAudit
