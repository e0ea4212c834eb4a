// Daily challenge answers and completed offerwall campaigns.
#include "engine/Log.h"
#include "src/backend/KovaltoRequests.h"
#include "src/backend/ServerTime.h"
#include "src/core/MirelUtility.h"
#include "src/database/CloudDB.h"
#include "src/database/CloudUtilities.h"
#include "src/database/DailyAnswer.h"
#include "src/database/GainKey.h"
#include "src/database/Player.h"

#include <algorithm>
#include <climits>
#include <set>

namespace Kovalto::DataBase {

namespace {

constexpr int64_t kHoursBetweenChallenges = 14;
constexpr int64_t kMillisecondsPerHour = 3'600'000;

using OptionalChallenge = std::optional<Networking::DailyChallengeData>;

ServerResultBase Failure(const std::string& message) {
    return ServerResultBase(ServerResultBase::Error(message), false);
}

// A challenge's publication time; one whose date does not read counts as the oldest.
int64_t CreatedAt(const Networking::DailyChallengeData& c) {
    auto at = c.GetCreatedAt();
    // INT64_MIN sorts such a challenge last and can never exceed the newest answer time, which is
    // at least 0.
    return at ? at->ToUnixMilliseconds() : INT64_MIN;
}

// Keys of the answered challenges. The database hands a node keyed by small consecutive numbers
// back as an array, so both forms are read.
std::map<int64_t, int64_t> AnswerTimes(const nlohmann::json& answers) {
    // In the array form the index is the challenge id and gaps arrive as nulls, which are skipped:
    // [null, {...}, null, {...}] yields ids 1 and 3.
    std::map<int64_t, int64_t> out; // challenge id -> answer time (ms)
    auto add = [&out](int64_t id, const nlohmann::json& answer) {
        if (answer.is_null()) return;
        // A non-null answer that is not an object still marks its challenge as answered, with time
        // 0. The upper bound below stays under the int64_t maximum of about 9.22e18, so the cast
        // is defined, and NaN fails both comparisons.
        double at = answer.is_object() ? MirelUtility::ConvertToDouble(answer.value("created_at", nlohmann::json()))
                                       : 0;
        // An unreadable time counts as the oldest answer.
        out[id] = (at > 0 && at < 9.2e18) ? static_cast<int64_t>(at) : 0;
    };
    if (answers.is_array()) {
        for (size_t i = 0; i < answers.size(); ++i) add(static_cast<int64_t>(i), answers[i]);
    } else if (answers.is_object()) {
        for (auto& [key, value] : answers.items()) {
            try {
                size_t used = 0;
                long long id = std::stoll(key, &used);
                // stoll stops at the first non-digit, so "12abc" would pass as 12 with used at 2;
                // comparing with the key's length rejects it.
                if (used == key.size()) add(id, value);
            } catch (...) {
                // Not a challenge id: nothing this system wrote.
            }
        }
    }
    return out;
}

std::string LocalText(int64_t ms) {
    return engine::DateTime::FromUnixMilliseconds(ms).ToLocalTime().ToString();
}

} // namespace

// Picks from the unanswered challenges in three steps: the first listed for a user with no
// answers, else the newest if it was published after the last answer, else the highest order once
// the waiting time has passed. An empty result means nothing is due now.
OptionalChallenge CloudDB::ChooseDailyChallenge(const std::vector<Networking::DailyChallengeData>& challenges,
                                                const nlohmann::json& answers, int64_t now) {
    auto answered = AnswerTimes(answers);
    std::vector<Networking::DailyChallengeData> remaining;
    for (auto& c : challenges)
        if (!answered.count(c.id)) remaining.push_back(c);
    if (remaining.empty()) return std::nullopt;
    // Must come before the sorts, because a first-time user gets the list's own first entry.
    if (answered.empty()) return remaining.front();

    std::stable_sort(remaining.begin(), remaining.end(),
                     [](const auto& a, const auto& b) { return CreatedAt(a) > CreatedAt(b); });
    // Starts at 0, the same value unreadable answer times carry, so a history made only of those
    // lets the waiting time pass at once.
    int64_t newestAnswer = 0;
    for (auto& [id, at] : answered) newestAnswer = std::max(newestAnswer, at);
    engine::Log::Info("Date Answer:" + LocalText(newestAnswer) + " DateDaily:" + remaining.front().created_at);
    // A challenge published after the last answer skips the wait. With an answer at 1000 ms, one
    // created at 1001 is returned, while one created at 1000 falls through to the rule below.
    if (CreatedAt(remaining.front()) > newestAnswer) return remaining.front();

    // Stable sorting keeps the previous newest-first sequence among challenges of equal order.
    std::stable_sort(remaining.begin(), remaining.end(), [](const auto& a, const auto& b) { return a.order > b.order; });
    // The limit is 14 * 3,600,000 = 50,400,000 ms, and a gap of exactly that length still returns
    // nothing.
    if (now - newestAnswer > kHoursBetweenChallenges * kMillisecondsPerHour) return remaining.front();
    return std::nullopt;
}

void CloudDB::GetDailyChallenge(const Player& player, Networking::DailyChallenges dailyChallenges,
                                ResultCallbackOf<OptionalChallenge> callback) {
    Start(GetDailyChallengeRoutine(player.id, std::move(dailyChallenges), std::move(callback)));
}

// Parameters are taken by value so that they live in the coroutine frame across the suspension;
// report's reference to callback relies on this.
engine::Routine CloudDB::GetDailyChallengeRoutine(std::string playerId, Networking::DailyChallenges dailyChallenges,
                                                  ResultCallbackOf<OptionalChallenge> callback) {
    auto report = [&callback](ServerResult<OptionalChallenge> r) {
        if (callback) callback(r);
    };
    // The id becomes part of a database path, so it is checked before the path is built.
    if (!IsValidDatabaseKey(playerId)) {
        report(ServerResult<OptionalChallenge>(std::nullopt, Failure("Invalid user id.")));
        co_return;
    }
    ReadTask read = CloudUtilities::GetValue(reference().Child("user_daily_challenge/" + playerId));
    co_await read.task;
    if (!read.value->isSuccess) {
        report(ServerResult<OptionalChallenge>(std::nullopt, MyTaskExtensions::ToServerResult(*read.value)));
        co_return;
    }
    // The 14 hours are measured on the network clock, against the database's own timestamps.
    int64_t now = Networking::ServerTime::GetDateTimeNow().ToUnixMilliseconds();
    // A null record gives no answers, so the user gets the first challenge in the list.
    report(ServerResult<OptionalChallenge>(ChooseDailyChallenge(dailyChallenges.data, read.value->value, now), true));
}

// Either answer, true or false, retires the challenge, since ChooseDailyChallenge looks only at
// which ids have a record. The record's time is the server timestamp placeholder, not the device
// clock.
void CloudDB::SetDailyChallengeAnswer(const Player& player, const Networking::DailyChallengeData& challenge,
                                      bool answer, ResultCallback callback) {
    if (!IsValidDatabaseKey(player.id)) {
        if (callback) callback(Failure("Invalid user id."));
        return;
    }
    nlohmann::json record = DailyAnswer(challenge.id, answer);
    reference()
        .Child("user_daily_challenge/" + player.id + "/" + std::to_string(challenge.id))
        .SetValue(record, [callback](const platform::WriteResult& r) {
            if (callback) callback(MyTaskExtensions::ToServerResult(r));
        });
}

// Builds the same path and record as SetDailyChallengeAnswer without writing them, so a caller can
// merge them into a larger update. An empty map means the id was refused.
std::map<std::string, nlohmann::json>
CloudDB::DailyChallengeAnswerWrites(const Player& player, const Networking::DailyChallengeData& challenge,
                                    bool answer) {
    if (!IsValidDatabaseKey(player.id)) return {};
    return {{"user_daily_challenge/" + player.id + "/" + std::to_string(challenge.id),
             DailyAnswer(challenge.id, answer)}};
}

// The path must match the one UpdateOfferwall writes and GetOfferWallRoutine reads. Campaign id 0
// is accepted; negative ids give an empty map.
std::map<std::string, nlohmann::json> CloudDB::OfferwallWrites(const std::string& id,
                                                               const Networking::Campaign& campaign) {
    if (!IsValidDatabaseKey(id) || campaign.id < 0) return {};
    return {
        {"user_offerwall/" + id + "/offerwall_data/" + std::to_string(campaign.id), OfferWallData(campaign)}};
}

std::map<int, OfferWallData> CloudDB::CompletedCampaigns(const nlohmann::json& node) {
    if (node.is_null()) return {};
    // Throws when the node is not the record; the caller reports it.
    return node.get<OfferWallUserId>().offerwall_data;
}

void CloudDB::GetOfferWall(const std::string& id, ResultCallbackOf<Networking::OfferWall> callback) {
    Start(GetOfferWallRoutine(id, std::move(callback)));
}

// Reads the user's completed campaigns first, then requests the current offers and removes the
// completed ones. A failure at either stage reports an empty wall with the error, so an unfiltered
// list is never delivered.
engine::Routine CloudDB::GetOfferWallRoutine(std::string id, ResultCallbackOf<Networking::OfferWall> callback) {
    auto report = [&callback](ServerResult<Networking::OfferWall> r) {
        if (callback) callback(r);
    };
    if (!IsValidDatabaseKey(id)) {
        report(ServerResult<Networking::OfferWall>({}, Failure("Invalid user id.")));
        co_return;
    }
    ReadTask read = CloudUtilities::GetValue(reference().Child("user_offerwall/" + id));
    co_await read.task;
    if (!read.value->isSuccess) {
        report(ServerResult<Networking::OfferWall>({}, MyTaskExtensions::ToServerResult(*read.value)));
        co_return;
    }
    std::map<int, OfferWallData> completed;
    try {
        completed = CompletedCampaigns(read.value->value);
    } catch (const std::exception& e) {
        report(ServerResult<Networking::OfferWall>({}, Failure(std::string("Offerwall record unreadable: ") + e.what())));
        co_return;
    }
    // Shared with the reply handler, which can then write here even if this routine has already
    // been destroyed.
    auto reply = std::make_shared<Networking::ServerResult<Networking::OfferWall>>();
    // Set after the reply is stored, so the routine resumes only with a complete result.
    auto done = std::make_shared<bool>(false);
    Networking::KovaltoRequests::GetOfferWall([reply, done](Networking::ServerResult<Networking::OfferWall> r) {
        *reply = std::move(r);
        *done = true;
    });
    auto wait = engine::WaitUntil([done] { return *done; });
    co_await wait;
    // Success alone is not enough: the result is dereferenced below and must be present.
    if (!reply->isSuccess || !reply->result) {
        report(ServerResult<Networking::OfferWall>(
            {}, Failure(reply->error.empty() ? "A lista de ofertas não veio do servidor." : reply->error)));
        co_return;
    }
    Networking::OfferWall offerWall = *reply->result;
    // With offers 3, 5 and 8 and a completed record for 5, the caller receives 3 and 8.
    std::erase_if(offerWall.campaigns, [&completed](const Networking::Campaign& c) { return completed.count(c.id) > 0; });
    report(ServerResult<Networking::OfferWall>(offerWall, true));
}

// Writes only this campaign's child node, leaving the user's other completed campaigns alone; the
// next GetOfferWall then filters it out.
void CloudDB::UpdateOfferwall(const std::string& id, const Networking::Campaign& campaign, ResultCallback callback) {
    if (!IsValidDatabaseKey(id) || campaign.id < 0) {
        if (callback) callback(Failure("Invalid user id."));
        return;
    }
    nlohmann::json record = OfferWallData(campaign);
    reference()
        .Child("user_offerwall/" + id + "/offerwall_data/" + std::to_string(campaign.id))
        .SetValue(record, [callback](const platform::WriteResult& r) {
            if (callback) callback(MyTaskExtensions::ToServerResult(r));
        });
}

} // namespace Kovalto::DataBase
