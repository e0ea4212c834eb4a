// Invite codes, indications and Pix payout requests.
#include "engine/Log.h"
#include "src/database/CloudDB.h"
#include "src/database/CloudUtilities.h"
#include "src/database/GainKey.h"
#include "src/database/InviteCode.h"
#include "src/database/Player.h"
#include "src/storage/KeyGenerator.h"

namespace Kovalto::DataBase {

namespace {

// Upper limit on the random codes tried for one user; each candidate costs one database read.
constexpr int kCodeCandidates = 5;
// Used both for a malformed code and for a well-formed one that nobody owns, so the two cases give
// the same answer.
constexpr const char* kInvalidCode = "O codigo inserido nao e valido!";

ServerResultBase Failure(const std::string& message) {
    return ServerResultBase(ServerResultBase::Error(message), false);
}

// Carries the database's own error to the caller, where Failure is for refusals decided in this
// code.
ServerResultBase ReadFailure(const platform::DataResult& r) {
    return MyTaskExtensions::ToServerResult(r);
}

// Callbacks are optional throughout, so the null test is kept in one place.
void Report(const ResultCallback& callback, const ServerResultBase& r) {
    if (callback) callback(r);
}

} // namespace

nlohmann::json CloudDB::PixRequestJson(const Networking::PixUser& pixUser) {
    // Only string values are tested: an empty text goes, while 0, false and null stay. erase
    // returns the next element, which is why the loop advances by hand and only past entries it
    // keeps.
    nlohmann::json j = pixUser;
    // The form's empty texts are fields it does not fill: stored as absent, like null strings.
    for (auto it = j.begin(); it != j.end();)
        if (it->is_string() && it->get_ref<const std::string&>().empty())
            it = j.erase(it);
        else
            ++it;
    return j;
}

// --- codes -----------------------------------------------------------------------------------

engine::Routine CloudDB::SetInviteCode(std::string id, std::string code, ResultCallback callback) {
    // Both values become parts of database paths, so they are checked before a path is built.
    // Whether the code is free is not checked here: the caller must have read its owner first, as
    // GeneratedInviteCodeRoutine and FixInviteCodeRoutine do.
    if (!IsValidDatabaseKey(id) || !IsValidInviteCode(code)) {
        Report(callback, Failure("Invalid invite code."));
        co_return;
    }
    // The link is stored in both directions, player to code and code to player. Written
    // separately, a failure between them could leave a code that names an owner whose own record
    // does not show it.
    WriteTask write = CloudUtilities::SetMultiplesValues(
        reference(), {{"players/" + id + "/invited_code", code},
                      {"players_invite_code/" + code, id},
                      {"players/" + id + "/updated_at", platform::ICloudDatabase::ServerTimestamp()}});
    co_await write.task;
    Report(callback, MyTaskExtensions::ToServerResult(write));
}

engine::Routine CloudDB::GetPlayerByCode(std::string code,
                                         std::function<void(const platform::DataResult&)> callback) {
    // A malformed code is answered with a DataResult that has just its error text set, without a
    // database read.
    if (!IsValidInviteCode(code)) {
        platform::DataResult refused;
        refused.error = "Invalid invite code.";
        if (callback) callback(refused);
        co_return;
    }
    // A code nobody owns is not an error: callers test isSuccess first and then exists to tell a
    // failed read from a free code.
    ReadTask read = CloudUtilities::GetValue(reference().Child("players_invite_code/" + code));
    co_await read.task;
    if (callback) callback(*read.value);
}

void CloudDB::GeneratedInviteCode(const std::string& id, StringResultCallback callback) {
    Start(GeneratedInviteCodeRoutine(shared_from_this(), id, std::move(callback)));
}

// Draws random codes until one has no owner, then registers it through SetInviteCode. Only a taken
// code leads to another attempt; a failed read or write ends the routine with that error.
engine::Routine CloudDB::GeneratedInviteCodeRoutine(std::shared_ptr<CloudDB> self, std::string id,
                                                    StringResultCallback callback) {
    auto report = [&callback](ServerResult<std::string> r) {
        if (callback) callback(r);
    };
    if (!IsValidDatabaseKey(id)) {
        report(ServerResult<std::string>("", ServerResultBase::Error("Invalid user id."), false));
        co_return;
    }
    // If the first two candidates are owned and the third is free, the third is registered and the
    // last two attempts are not used.
    for (int attempt = 0; attempt < kCodeCandidates; ++attempt) {
        std::string code = UniqueKey::KeyGenerator::GetUniqueKey(10, UniqueKey::TypeGenerator::Numeric);
        // A new result for each attempt, so the answer about one code cannot be mistaken for the
        // answer about the next.
        auto owner = std::make_shared<platform::DataResult>();
        engine::Routine read =
            self->GetPlayerByCode(code, [owner](const platform::DataResult& r) { *owner = r; });
        co_await std::move(read);
        if (!owner->isSuccess) {
            report(ServerResult<std::string>("", ReadFailure(*owner)));
            co_return;
        }
        if (owner->exists) continue;
        auto written = std::make_shared<ServerResultBase>();
        engine::Routine set =
            self->SetInviteCode(id, code, [written](const ServerResultBase& r) { *written = r; });
        co_await std::move(set);
        // The code is returned together with the write's outcome, so it is present even when the
        // write failed. Callers have to check the result, not whether the text is empty.
        report(ServerResult<std::string>(code, *written));
        co_return;
    }
    // Reached only when all five candidates already had an owner.
    report(ServerResult<std::string>("", ServerResultBase::Error("Atingiu o limite maximo de requisicoes!"),
                                     false));
}

void CloudDB::InsertInviteCodes(const Player& player, const std::string& code, ResultCallback callback) {
    // The empty argument is the missing book, which makes the routine write to the database
    // itself. The id and flag are copied out of player, whose reference need not last as long as
    // the routine.
    Start(InsertInviteCodesRoutine(shared_from_this(), player.id, player.is_invited, code, {},
                                   std::move(callback)));
}

void CloudDB::InsertInviteCodes(const Player& player, const std::string& code, BookWith book,
                                ResultCallback callback) {
    Start(InsertInviteCodesRoutine(shared_from_this(), player.id, player.is_invited, code, std::move(book),
                                   std::move(callback)));
}

// Checks the id and code, confirms that the code has an owner, and then records the indication.
// The last step has two forms: handing the writes to book, or sending them directly.
engine::Routine CloudDB::InsertInviteCodesRoutine(std::shared_ptr<CloudDB> self, std::string playerId,
                                                  bool isInvited, std::string code, BookWith book,
                                                  ResultCallback callback) {
    if (!IsValidDatabaseKey(playerId)) {
        Report(callback, Failure("Invalid user id."));
        co_return;
    }
    if (!IsValidInviteCode(code)) {
        Report(callback, Failure(kInvalidCode));
        co_return;
    }
    auto owner = std::make_shared<platform::DataResult>();
    engine::Routine read =
        self->GetPlayerByCode(code, [owner](const platform::DataResult& r) { *owner = r; });
    co_await std::move(read);
    if (!owner->isSuccess) {
        Report(callback, ReadFailure(*owner));
        co_return;
    }
    if (!owner->exists) {
        Report(callback, Failure(kInvalidCode));
        co_return;
    }
    // The indication and the player's code go together: a crash between two writes would leave
    // an indication whose player can still enter another code.
    InviteCode record(playerId);
    // Carries over the player's flag as it was when the call was made. GetIndicationStatusRoutine
    // counts the record only while this flag is true.
    record.is_invited = isInvited;
    if (book) {
        // With the invited player's points: a crash can no longer record the one without the other.
        std::map<std::string, nlohmann::json> writes{
            {"user_invited_by_code/" + code + "/users_invited/" + playerId, record},
            {"players/" + playerId + "/invited_by_code", code}};
        // When book returns true, the routine ends without reporting, and the answer is left to
        // book, which was given the callback. Only a refusal is reported from here.
        if (!book(std::move(writes), callback))
            Report(callback, Failure("The indication's points were refused."));
        co_return;
    }
    // Without book, the same two paths go out in one update, along with the player's updated_at.
    WriteTask write = CloudUtilities::SetMultiplesValues(
        reference(), {{"user_invited_by_code/" + code + "/users_invited/" + playerId, record},
                      {"players/" + playerId + "/invited_by_code", code},
                      {"players/" + playerId + "/updated_at", platform::ICloudDatabase::ServerTimestamp()}});
    co_await write.task;
    Report(callback, MyTaskExtensions::ToServerResult(write));
}

void CloudDB::UpdateIsInvitedPlayerInfo(const std::string& id, bool is_invited, const std::string& code,
                                        ResultCallback callback) {
    // An empty code is accepted and means that only the player's own flag changes; any other code
    // must be valid, because it becomes part of a path.
    if (!IsValidDatabaseKey(id) || (!code.empty() && !IsValidInviteCode(code))) {
        engine::Log::Error("Invalid user id or invite code: \"" + id + "\", \"" + code + "\"");
        Report(callback, Failure("Invalid invite code."));
        return;
    }
    // For the id "u1" and the code "0123456789" this sets players/u1/is_invited and
    // user_invited_by_code/0123456789/users_invited/u1/is_invited. Both go in one UpdatePaths
    // call, so the player's flag and the indication counted for the code's owner change together.
    std::map<std::string, nlohmann::json> values{{"players/" + id + "/is_invited", is_invited}};
    if (!code.empty())
        values.emplace("user_invited_by_code/" + code + "/users_invited/" + id + "/is_invited", is_invited);
    UpdatePaths(std::move(values), std::move(callback));
}

void CloudDB::IncrementInvitesCount(const std::string& id, int count, const std::string& code,
                                    ResultCallback callback) {
    (void)id;
    // The counter is stored under the code and not under the user, which is why id takes no part.
    Start(IncrementInvitesCountRoutine(shared_from_this(), count, code, std::move(callback)));
}

engine::Routine CloudDB::IncrementInvitesCountRoutine(std::shared_ptr<CloudDB> self, int count,
                                                      std::string code, ResultCallback callback) {
    (void)self;
    engine::Log::Info(code);
    if (!IsValidInviteCode(code)) {
        Report(callback, Failure("Invalid invite code."));
        co_return;
    }
    // Zero passes and adds nothing; a negative count would lower the number of redeemed
    // indications.
    if (count < 0) {
        Report(callback, Failure("Redeemed indications only grow: " + std::to_string(count) + " refused."));
        co_return;
    }
    auto node = reference().Child("user_invited_by_code/" + code + "/invites_count");
    // The read only checks what is stored, and the new total is not computed from it. With 3
    // stored, overlapping calls adding 2 and 1 end at 6, where writing back a sum could lose one
    // of them. A missing counter is no error.
    ReadTask read = CloudUtilities::GetValue(node);
    co_await read.task;
    if (!read.value->isSuccess) {
        Report(callback, ReadFailure(*read.value));
        co_return;
    }
    if (read.value->exists) {
        // A stored value that is not a whole number in int range is reported and left as it is,
        // since adding to it would give no meaningful count.
        if (!RecordJson::IsWholeIn<int>(read.value->value)) {
            Report(callback, Failure("invites_count is not a whole number: " + read.value->value.dump()));
            co_return;
        }
        engine::Log::Info("IF");
    } else {
        engine::Log::Info("Else");
    }
    // The database adds it: two counts that overlap both land.
    WriteTask write = CloudUtilities::SetValue(node, platform::ICloudDatabase::Increment(count));
    co_await write.task;
    Report(callback, MyTaskExtensions::ToServerResult(write));
}

// --- indications -----------------------------------------------------------------------------

void CloudDB::GetIndicationStatus(const Player& player, IndicationStatusCallback callback) {
    Start(
        GetIndicationStatusRoutine(shared_from_this(), player.id, player.invited_code, std::move(callback)));
}

// Builds the status from two reads: the code's node gives the redeemed and valid indications, and
// pix_by_indication gives the player's payout requests. If either read fails, an empty status is
// reported with the error, not half of the figures.
engine::Routine CloudDB::GetIndicationStatusRoutine(std::shared_ptr<CloudDB> self, std::string playerId,
                                                    std::string code, IndicationStatusCallback callback) {
    (void)self;
    using Status = Networking::IndicationStatus;
    auto report = [&callback](ServerResult<Status> r) {
        if (callback) callback(r);
    };
    // A player without a code is allowed through: the counts stay 0 and the payout requests are
    // still read.
    if (!IsValidDatabaseKey(playerId) || (!code.empty() && !IsValidInviteCode(code))) {
        report(ServerResult<Status>(Status{}, ServerResultBase::Error("Invalid user id or invite code."),
                                    false));
        co_return;
    }
    int redeemed = 0, valid = 0;
    // Without a code there is nothing to count (and the empty code would name every code's node).
    if (!code.empty()) {
        ReadTask read = CloudUtilities::GetValue(reference().Child("user_invited_by_code/" + code));
        co_await read.task;
        if (!read.value->isSuccess) {
            report(ServerResult<Status>(Status{}, ReadFailure(*read.value)));
            co_return;
        }
        const nlohmann::json& node = read.value->value;
        if (read.value->exists && node.is_object()) {
            // A missing or null counter means nothing has been redeemed yet, so redeemed stays 0.
            // Any other value must be a whole number, because the available count is derived from
            // it.
            if (auto it = node.find("invites_count"); it != node.end() && !it->is_null()) {
                if (!RecordJson::IsWholeIn<int>(*it)) {
                    report(ServerResult<Status>(
                        Status{},
                        ServerResultBase::Error("invites_count is not a whole number: " + it->dump()),
                        false));
                    co_return;
                }
                redeemed = it->get<int>();
            }
            // Only records whose is_invited is the JSON value true are counted; a missing flag
            // defaults to false, and the text "true" or the number 1 does not match. Of four
            // records, three of them true, valid becomes 3.
            if (auto it = node.find("users_invited"); it != node.end() && it->is_object())
                for (auto& [uid, record] : it->items())
                    if (record.is_object() && record.value("is_invited", nlohmann::json(false)) == true)
                        ++valid;
        }
    }

    ReadTask requests = CloudUtilities::GetValue(reference().Child("pix_by_indication/" + playerId));
    co_await requests.task;
    if (!requests.value->isSuccess) {
        report(ServerResult<Status>(Status{}, ReadFailure(*requests.value)));
        co_return;
    }
    std::vector<Networking::PixUser> pixRequests;
    if (requests.value->exists && requests.value->value.is_object())
        for (auto& [key, value] : requests.value->value.items()) {
            // The try sits inside the loop, so an entry that fails to parse is logged and skipped
            // while the rest are still listed.
            try {
                pixRequests.push_back(value.get<Networking::PixUser>());
            } catch (const std::exception& e) {
                // Outside parties handle these requests: one they changed oddly hides nothing else.
                engine::Log::Warning("Pix request \"" + key + "\" does not parse: " + e.what());
            }
        }
    // The second argument is what is left to redeem: with 5 valid and 2 redeemed it is 3.
    report(ServerResult<Status>(Status(redeemed, valid - redeemed, std::move(pixRequests)), true));
}

void CloudDB::FixInviteCode(const Player& player, ResultCallback callback) {
    Start(FixInviteCodeRoutine(shared_from_this(), player.id, player.invited_code, std::move(callback)));
}

// Restores the players_invite_code entry of a code that the player already holds. If the entry
// exists, nothing is written and success is reported, so repeating the call changes nothing.
engine::Routine CloudDB::FixInviteCodeRoutine(std::shared_ptr<CloudDB> self, std::string playerId,
                                              std::string code, ResultCallback callback) {
    if (!IsValidInviteCode(code)) {
        Report(callback, Failure(code.empty() ? "The player has no invite code." : "Invalid invite code."));
        co_return;
    }
    auto owner = std::make_shared<platform::DataResult>();
    engine::Routine read =
        self->GetPlayerByCode(code, [owner](const platform::DataResult& r) { *owner = r; });
    co_await std::move(read);
    if (!owner->isSuccess) {
        Report(callback, ReadFailure(*owner));
        co_return;
    }
    if (owner->exists) {
        Report(callback, ServerResultBase(true));
        co_return;
    }
    // SetInviteCode checks the player id and reports to callback itself, so nothing is reported
    // after the await.
    engine::Routine set = self->SetInviteCode(playerId, code, callback);
    co_await std::move(set);
}

// --- Pix payout requests ---------------------------------------------------------------------

// The request under a new push key, stamped by the server; empty without a database (no push key).
static std::map<std::string, nlohmann::json> NewPixRequest(const std::string& root, const std::string& id,
                                                           Networking::PixUser pixUser) {
    auto list = CloudDB::reference().Child(root + "/" + id);
    auto node = list.Push();
    // An unchanged path means Push gave no new key. Writing there would replace the user's whole
    // list of requests, so an empty map is returned instead.
    if (node.Path() == list.Path()) return {};
    // The creation time and status are set here whatever the caller filled in, so a new request
    // starts as pending with the server's time.
    pixUser.created_at = platform::ICloudDatabase::ServerTimestamp();
    pixUser.status = Networking::PixUser::Status::pending;
    return {{node.Path(), CloudDB::PixRequestJson(pixUser)}};
}

// Shared by the payout methods: builds the request and sends it together with alsoWrite, so that
// both land in one update. An invalid id or a missing database is reported before anything is
// written.
void CloudDB::WritePixRequest(const std::string& root, const std::string& id, Networking::PixUser pixUser,
                              std::map<std::string, nlohmann::json> alsoWrite, ResultCallback callback) {
    if (!IsValidDatabaseKey(id)) {
        Report(callback, Failure("Invalid user id."));
        return;
    }
    auto request = NewPixRequest(root, id, std::move(pixUser));
    if (request.empty()) {
        Report(callback, Failure("The database is not available."));
        return;
    }
    // merge keeps an entry of alsoWrite if the paths are equal; the request's path ends in a new
    // push key, so it does not collide with the counter path passed below.
    alsoWrite.merge(request);
    UpdatePaths(std::move(alsoWrite), std::move(callback));
}

void CloudDB::PixRequestByIndication(const std::string& id, Networking::PixUser pixUser,
                                     ResultCallback callback) {
    WritePixRequest("pix_by_indication", id, std::move(pixUser), {}, std::move(callback));
}

void CloudDB::PixRequestForTradePoints(const std::string& id, Networking::PixUser pixUser,
                                       ResultCallback callback) {
    WritePixRequest("pix_for_trade_points", id, std::move(pixUser), {}, std::move(callback));
}

void CloudDB::PixRequestByIndication(const std::string& id, Networking::PixUser pixUser,
                                     const std::string& code, int redeemed, ResultCallback callback) {
    // Zero is refused here, unlike in IncrementInvitesCount: a payout has to use up at least one
    // indication.
    if (!IsValidInviteCode(code) || redeemed <= 0) {
        Report(callback, Failure("Invalid invite code or indication count."));
        return;
    }
    // The request and the counter travel in one update, so a payout cannot be stored without its
    // indications being marked as redeemed. With 4 already redeemed and 3 in this request,
    // invites_count becomes 7.
    WritePixRequest(
        "pix_by_indication", id, std::move(pixUser),
        {{"user_invited_by_code/" + code + "/invites_count", platform::ICloudDatabase::Increment(redeemed)}},
        std::move(callback));
}

std::map<std::string, nlohmann::json> CloudDB::PixRequestForTradePointsWrites(const std::string& id,
                                                                              Networking::PixUser pixUser) {
    // Only builds the writes; the caller sends them, for example with other paths in the same
    // update. An empty map stands for an invalid id as well as an unavailable database, so the
    // caller must treat it as a refusal.
    if (!IsValidDatabaseKey(id)) return {};
    return NewPixRequest("pix_for_trade_points", id, std::move(pixUser));
}

} // namespace Kovalto::DataBase
