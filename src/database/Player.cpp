/*
 * Holds one account's game state and passes its changes on to the shared database schema. Plain
 * setters touch memory only; several single-field changes go through WriteField, and points go
 * through Book, which checks the request, sends one combined update, then changes the ledger and
 * the cached total and raises the event. The encrypted ledger is the source from which Book
 * derives mirel_points. Callbacks that change the player later hold it weakly, so an answer may
 * arrive after the player is gone, and UndoRefusedBooking takes back the booking of a refused
 * trade or indication.
 */
#include "src/database/Player.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "src/database/DB_Controller.h"
#include "src/database/DatabaseStatics.h"
#include "src/database/GainKey.h"
#include "src/database/LedgerHolder.h"
#include "src/database/PublicAddress.h"
#include "src/events/KovaltoEvents.h"
#include "src/storage/HashUtilitys.h"

#include <limits>

namespace Kovalto::DataBase {

std::shared_ptr<Player> Player::current;

// The ledger object exists from construction on, and the methods below dereference it without a
// null check. Copying a Player copies the pointer, so both copies would share one ledger.
Player::Player() : encryptExtract(std::make_shared<EncryptObject<ExtractPoints>>(ExtractPoints{})) {}

void Player::SetPlayer(std::shared_ptr<Player> player) {
    EnsureDatabaseReset();
    current = std::move(player);
}

// A function-local static is built on first use, so subscribing does not depend on the
// initialisation order of other files.
engine::Event<>& Player::OnLevelInvited() {
    static engine::ResetStatic<engine::Event<>> e;
    return e.Get();
}

Player& Player::SetId(std::string value) {
    id = std::move(value);
    return *this;
}
// Replaces the ledger but leaves mirel_points as it was; the two agree again once a booking
// recomputes the total.
Player& Player::SetExtractPoints(const ExtractPoints& extract) {
    encryptExtract->SetEncryptObject(extract);
    return *this;
}
Player& Player::SetLevelStars(std::map<std::string, LevelStar> value) {
    level_stars = std::move(value);
    return *this;
}
Player& Player::SetDailyRewardDay(int value) {
    daily_reward_day = value;
    return *this;
}
Player& Player::SetLastLevel(int value) {
    last_level = value;
    return *this;
}
Player& Player::SetMirelPoints(int value) {
    mirel_points = value;
    return *this;
}
Player& Player::SetRateUs(std::optional<std::string> value) {
    rate_us = std::move(value);
    return *this;
}
Player& Player::SetCreatedAt(nlohmann::json value) {
    created_at = std::move(value);
    return *this;
}
Player& Player::SetUpdatedAt(nlohmann::json value) {
    updated_at = std::move(value);
    return *this;
}

ExtractPoints Player::GetExtractPoints() const {
    return encryptExtract->GetEncryptedObject();
}
int64_t Player::GetPointsProtected() const {
    return encryptExtract->Sum();
}

// Uses find rather than operator[], so asking about an unplayed level gives 0 without adding an
// entry. Level 7 is looked up as "level_7".
int Player::GetLevelStar(int level) const {
    auto it = level_stars.find(LevelKey(level));
    return it == level_stars.end() ? 0 : it->second.star;
}

// Returns its own shared_ptr, which keeps the schema alive for the caller's whole call. On null
// the failure is already logged, with `what` naming the lost write, so callers just skip their
// work.
static std::shared_ptr<IDBSchema> Schema(const char* what) {
    auto schema = DB_Controller::dbSchema;
    if (!schema)
        engine::Log::Error(std::string("The database is not initialised: ") + what + " was not written.");
    return schema;
}

// Captures nothing, so a late answer does not need the Player to exist.
static ResultCallback LogFailure() {
    return [](const ServerResultBase& r) {
        if (!r.isSuccess) engine::Log::Error(r.Message());
    };
}

// The answer is only logged: if the write fails, the value the caller already set locally stays.
void Player::WriteField(const std::string& key, nlohmann::json value) {
    if (auto schema = Schema(key.c_str())) schema->UpdatePlayerinfo(id, key, value, LogFailure());
}

namespace {
bool FitsInt(int64_t v) {
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// Whether two database paths are the same node or one holds the other.
bool PathsOverlap(const std::string& a, const std::string& b) {
    // The character after the shared prefix must be a slash, or sibling names would match:
    // "players/u1" overlaps "players/u1/lifes", but not "players/u10", where the next character is
    // '0'.
    const std::string& shorter = a.size() <= b.size() ? a : b;
    const std::string& longer = a.size() <= b.size() ? b : a;
    return longer.compare(0, shorter.size(), shorter) == 0 &&
           (longer.size() == shorter.size() || longer[shorter.size()] == '/');
}
} // namespace

void Player::SetPointsDB(int points, const std::string& type_gain, const std::string& desc) {
    Book(points, type_gain, desc, {}, LogFailure());
}

bool Player::SetPointsDB(int64_t points, const std::string& type_gain, const std::string& desc,
                         std::map<std::string, nlohmann::json> alsoWrite, ResultCallback callback) {
    return Book(points, type_gain, desc, std::move(alsoWrite), std::move(callback));
}

void Player::SetPointsDB(ISavePoints& savePoints) {
    SavePointsData data = savePoints.SavePoints();
    Book(data._points, data.type_gain, data.desc, {}, LogFailure());
}

// Every refusal returns before the ledger, the total or the event is touched, so a new check
// belongs above those steps. With a ledger summing to 100, booking 50 stores an entry of 50 and a
// total of 150.
bool Player::Book(int64_t points, const std::string& type_gain, const std::string& desc,
                  std::map<std::string, nlohmann::json> alsoWrite, ResultCallback callback) {
    if (!IsValidDatabaseKey(type_gain)) {
        engine::Log::Error("Invalid gain key: \"" + type_gain + "\"");
        return false;
    }
    // A gain key works as a once-only marker: a second booking under it is refused even if the
    // points differ.
    if (encryptExtract->Holds(type_gain)) {
        engine::Log::Error("Ja obteve esses pontos antes!");
        return false;
    }
    // Checked before the sum is formed: this keeps the 64-bit addition below far from overflow and
    // makes the later casts to int exact.
    if (!FitsInt(points)) {
        engine::Log::Error("Points booking refused: " + std::to_string(points) + " points under \"" + type_gain +
                           "\" is outside the int range.");
        return false;
    }
    // Entries are ints, so the sum of a ledger is exact in 64 bits.
    const int64_t total = encryptExtract->Sum() + points;
    if (!FitsInt(total)) {
        engine::Log::Error("Points booking refused: " + std::to_string(points) + " points under \"" + type_gain +
                           "\" would make the total " + std::to_string(total) + ", outside the int range.");
        return false;
    }
    const ExtractData entry(static_cast<int>(points), desc);
    // Without a schema this block is skipped and the booking still takes effect in memory.
    if (auto schema = Schema("the points booking")) {
        auto writes = schema->PointsBookingWrites(id, type_gain, entry, static_cast<int>(total));
        // An empty set of writes means no paths could be made for this id; returning here leaves
        // the local ledger unchanged too.
        if (writes.empty()) {
            engine::Log::Error("Invalid user id: \"" + id + "\"");
            return false;
        }
        // Compares each extra path with each of the booking's own, in both directions, so an extra
        // write can neither replace a parent of the entry or total nor land inside one of them.
        for (auto& [path, value] : alsoWrite)
            for (auto& [own, ownValue] : writes)
                if (PathsOverlap(path, own)) {
                    engine::Log::Error("Points booking refused: \"" + path + "\" would overwrite \"" + own + "\".");
                    return false;
                }
        // merge leaves behind keys that the target already has; the overlap check has ruled out
        // equal paths, so every extra write is carried over.
        writes.merge(alsoWrite);
        schema->UpdatePaths(std::move(writes), std::move(callback));
    }
    mirel_points = static_cast<int>(total);
    // Stored before the event: a subscriber that fails must not cost the entry.
    encryptExtract->Add(type_gain, entry);
    KovaltoEvents::OnPointsReceivedTrigger(
        std::make_shared<PointsReceivedData>(static_cast<int>(points), mirel_points, type_gain));
    return true;
}

// Only an identical stored star skips the write. A level without an entry is written even for 0
// stars, and the latest value wins: 3 followed by 1 stores 1.
void Player::SetLevelStarDB(int level, int star) {
    std::string key = LevelKey(level);
    auto it = level_stars.find(key);
    if (it != level_stars.end() && it->second.star == star) return;
    level_stars[key] = LevelStar(star);
    if (auto schema = Schema("the level stars")) schema->UpdateLevelStars(id, level, star, LogFailure());
}

// Sends the resulting count, not the change: with 3 lifes, a delta of -1 writes 2.
int Player::SetLifesDB(int delta) {
    lifes += delta;
    WriteField("lifes", lifes);
    return lifes;
}

void Player::SetLastLevelDB(int level) {
    if (level == last_level) return;
    // Assigned before the event, so subscribers that read last_level see the new level.
    last_level = level;
    OnLevelInvited().Invoke();
    WriteField("last_level", last_level);
}

// The address is not kept in the Player; it goes straight to the database. The lookup blocks the
// calling thread.
void Player::SetPlayerIp() {
    std::string ip = PublicAddress::Lookup();
    if (ip.empty()) {
        engine::Log::Error("The public IP address could not be found: it was not written.");
        return;
    }
    WriteField("ip", ip);
}

// --- invitations and Pix requests --------------------------------------------------------------

void Player::SetInvitedDB(bool value) {
    // The flag changes at once, without waiting for the answer. The write carries the
    // invited_by_code held at this moment, so a code whose insertion is still pending is not
    // included.
    is_invited = value;
    if (auto schema = Schema("the invited flag"))
        schema->UpdateIsInvitedPlayerInfo(id, value, invited_by_code, LogFailure());
}

void Player::GenerateInviteCodeDB(ResultCallbackOf<std::string> callback) {
    auto schema = Schema("the invite code");
    if (!schema) return;
    // weak_from_this is empty unless a shared_ptr owns this Player; the answer would then still
    // reach the callback, but invited_code would stay unset.
    std::weak_ptr<Player> self = weak_from_this();
    schema->GeneratedInviteCode(id, [self, callback](const ServerResult<std::string>& r) {
        if (r.isSuccess) {
            engine::Log::Info(r.result);
            if (auto me = self.lock()) me->invited_code = r.result;
        } else {
            engine::Log::Error(r.Message());
        }
        if (callback) callback(r);
    });
}

void Player::InsertInvitedCodeDB(const std::string& code, ResultCallback callback) {
    auto schema = Schema("the indication");
    if (!schema) return;
    std::weak_ptr<Player> self = weak_from_this();
    schema->InsertInviteCodes(*this, code, [self, code, callback](const ServerResultBase& r) {
        if (r.isSuccess) {
            if (auto me = self.lock()) me->invited_by_code = code;
        } else {
            engine::Log::Error(r.Message());
        }
        if (callback) callback(r);
    });
}

void Player::InsertInvitedCodeDB(const std::string& code, int points, const std::string& type_gain,
                                 const std::string& desc, ResultCallback callback) {
    auto schema = Schema("the indication");
    if (!schema) return;
    std::weak_ptr<Player> self = weak_from_this();
    // Shared by both lambdas below: the first records whether the points were really booked, the
    // second reads it on failure. If the booking was refused because the key was already in the
    // ledger, the flag stays false and the earlier entry under that key is not removed by the
    // undo.
    auto booked = std::make_shared<bool>(false);
    IDBSchema::BookWith book = [self, points, type_gain, desc,
                                booked](std::map<std::string, nlohmann::json> writes, ResultCallback done) {
        // A player that is already gone counts as a refused booking.
        auto me = self.lock();
        *booked = me && me->SetPointsDB(points, type_gain, desc, std::move(writes), std::move(done));
        return *booked;
    };
    schema->InsertInviteCodes(
        *this, code, std::move(book), [self, code, type_gain, booked, callback](const ServerResultBase& r) {
            if (auto me = self.lock()) {
                if (r.isSuccess)
                    me->invited_by_code = code;
                else if (*booked)
                    me->UndoRefusedBooking(type_gain); // the update failed: no points either
            }
            if (!r.isSuccess) engine::Log::Error(r.Message());
            if (callback) callback(r);
        });
}

void Player::IncrementReedemIndicationsDB(int count, ResultCallback callback) {
    if (auto schema = Schema("the redeemed indications"))
        schema->IncrementInvitesCount(id, count, invited_code, std::move(callback));
}

void Player::GetInviteStatusDB(ResultCallbackOf<Networking::IndicationStatus> callback) {
    if (auto schema = Schema("the indication status"))
        schema->GetIndicationStatus(*this, std::move(callback));
}

void Player::PixRequestByIndicationDB(Networking::PixUser pixUser, ResultCallback callback) {
    if (auto schema = Schema("the Pix request"))
        schema->PixRequestByIndication(id, std::move(pixUser), std::move(callback));
}

void Player::PixRequestByIndicationDB(Networking::PixUser pixUser, int redeemed, ResultCallback callback) {
    if (auto schema = Schema("the Pix request"))
        schema->PixRequestByIndication(id, std::move(pixUser), invited_code, redeemed, std::move(callback));
}

// Sends the request alone; no balance is checked and no debit is booked here, unlike in the
// overload that takes coins.
void Player::PixRequestForTradePoints(Networking::PixUser pixUser, ResultCallback callback) {
    if (auto schema = Schema("the Pix request"))
        schema->PixRequestForTradePoints(id, std::move(pixUser), std::move(callback));
}

// The limit comes from the ledger's sum, not from mirel_points. Trading 300 out of 1000 books an
// entry of -300 and leaves 700; asking for 1001, 0 or a negative amount is refused.
bool Player::PixRequestForTradePoints(Networking::PixUser pixUser, int coins, ResultCallback callback) {
    const int64_t points = GetPointsProtected();
    if (coins <= 0 || coins > points) {
        engine::Log::Error("Pix trade refused: " + std::to_string(coins) + " points asked, the ledger holds " +
                           std::to_string(points) + ".");
        return false;
    }
    auto schema = Schema("the Pix trade");
    if (!schema) return false;
    auto request = schema->PixRequestForTradePointsWrites(id, std::move(pixUser));
    if (request.empty()) {
        engine::Log::Error("Pix trade refused: the request could not be made for "" + id + "".");
        return false;
    }
    // A fresh key per trade lets a player trade repeatedly, since Book refuses a key the ledger
    // already holds. The callback keeps the same key to find the debit again.
    std::string key = kPixTransferPrefix + HashUtilitys::GenerateHash();
    std::weak_ptr<Player> self = weak_from_this();
    return Book(-static_cast<int64_t>(coins), key, kPixTransferDescription, std::move(request),
                [self, key, callback](const ServerResultBase& r) {
                    if (!r.isSuccess) {
                        engine::Log::Error(r.Message());
                        if (auto me = self.lock()) me->UndoRefusedBooking(key);
                    }
                    if (callback) callback(r);
                });
}

// A key not in the ledger ends the call without a write. Otherwise the total is summed anew rather
// than restored: with 1000 points, a trade of 300 and then a gain of 50 leave 750, and undoing the
// trade gives 1050, keeping the gain. The points-received event is not raised.
void Player::UndoRefusedBooking(const std::string& type_gain) {
    if (!encryptExtract->Remove(type_gain)) return;
    const int64_t total = encryptExtract->Sum();
    if (!FitsInt(total)) return; // cannot happen: every booked total fitted
    mirel_points = static_cast<int>(total);
    WriteField("mirel_points", mirel_points);
}

void to_json(nlohmann::json& j, const Player& p) {
    // Starts as an object so that a player without stars is written as {} and not as null.
    nlohmann::json stars = nlohmann::json::object();
    for (auto& [key, s] : p.level_stars)
        stars[key] = s;
    j = nlohmann::json{{"daily_reward_day", p.daily_reward_day},
                       {"lifes", p.lifes},
                       {"last_level", p.last_level},
                       {"mirel_points", p.mirel_points},
                       {"rate_us", RecordJson::Value(p.rate_us)},
                       {"created_at", p.created_at},
                       {"updated_at", p.updated_at},
                       {"invited_code", p.invited_code},
                       {"invited_by_code", p.invited_by_code},
                       {"is_invited", p.is_invited},
                       {"level_stars", std::move(stars)},
                       {"is_generated_code", p.is_generated_code()}};
}

// Fields are filled in order, so an exception part-way leaves the earlier ones already changed in
// p. Members that are absent keep their current value.
void from_json(const nlohmann::json& j, Player& p) {
    using RecordJson::Read;
    RecordJson::RequireObject(j, "Player");
    Read(j, "daily_reward_day", p.daily_reward_day);
    Read(j, "lifes", p.lifes);
    Read(j, "last_level", p.last_level);
    // The total is the ledger's sum, recomputed by the next booking: one the field cannot hold is
    // left at 0 rather than costing the whole record.
    if (auto it = j.find("mirel_points"); it != j.end() && it->is_number() && !RecordJson::IsWholeIn<int>(*it))
        engine::Log::Error("Stored points total refused: " + it->dump() + " is not a whole number within the int range.");
    else
        Read(j, "mirel_points", p.mirel_points);
    Read(j, "rate_us", p.rate_us);
    RecordJson::ReadAny(j, "created_at", p.created_at);
    RecordJson::ReadAny(j, "updated_at", p.updated_at);
    Read(j, "invited_code", p.invited_code);
    Read(j, "invited_by_code", p.invited_by_code);
    Read(j, "is_invited", p.is_invited);
    // Cleared first, so reading into a used Player replaces its stars; emplace alone would keep
    // old values for keys already there.
    p.level_stars.clear();
    if (auto it = j.find("level_stars"); it != j.end() && !it->is_null()) {
        if (!it->is_object())
            throw nlohmann::json::type_error::create(302, "level_stars is not an object", &*it);
        for (auto& [key, value] : it->items())
            p.level_stars.emplace(key, value.get<LevelStar>());
    }
}

} // namespace Kovalto::DataBase

namespace Kovalto::DataBase {

// Tells the callback when there is no database, where the other methods here only log it; in that
// case the callback runs before this call returns.
void Player::SetOfferwallDB(const Networking::Campaign& campaign, ResultCallback callback) {
    auto schema = DB_Controller::dbSchema;
    if (!schema) {
        if (callback) callback(ServerResultBase(ServerResultBase::Error("The database is not available."), false));
        return;
    }
    schema->UpdateOfferwall(id, campaign, std::move(callback));
}

} // namespace Kovalto::DataBase
