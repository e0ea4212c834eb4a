#include "src/database/Player.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "src/database/DB_Controller.h"
#include "src/database/DatabaseStatics.h"
#include "src/database/GainKey.h"
#include "src/database/LedgerHolder.h"
#include "src/database/PublicAddress.h"
#include "src/events/KovaltoEvents.h"

namespace Kovalto::DataBase {

std::shared_ptr<Player> Player::current;

Player::Player() : encryptExtract(std::make_shared<EncryptObject<ExtractPoints>>(ExtractPoints{})) {}

void Player::SetPlayer(std::shared_ptr<Player> player) {
    EnsureDatabaseReset();
    current = std::move(player);
}

engine::Event<>& Player::OnLevelInvited() {
    static engine::ResetStatic<engine::Event<>> e;
    return e.Get();
}

Player& Player::SetId(std::string value) {
    id = std::move(value);
    return *this;
}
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
int Player::GetPointsProtected() const {
    return GetExtractPoints().GetSumPointsExtract();
}

int Player::GetLevelStar(int level) const {
    auto it = level_stars.find(LevelKey(level));
    return it == level_stars.end() ? 0 : it->second.star;
}

static std::shared_ptr<IDBSchema> Schema(const char* what) {
    auto schema = DB_Controller::dbSchema;
    if (!schema)
        engine::Log::Error(std::string("The database is not initialised: ") + what + " was not written.");
    return schema;
}

static ResultCallback LogFailure() {
    return [](const ServerResultBase& r) {
        if (!r.isSuccess) engine::Log::Error(r.Message());
    };
}

void Player::WriteField(const std::string& key, nlohmann::json value) {
    if (auto schema = Schema(key.c_str())) schema->UpdatePlayerinfo(id, key, value, LogFailure());
}

void Player::SetPointsDB(int points, const std::string& type_gain, const std::string& desc) {
    if (!IsValidDatabaseKey(type_gain)) {
        engine::Log::Error("Invalid gain key: \"" + type_gain + "\"");
        return;
    }
    ExtractPoints extract = encryptExtract->GetEncryptedObject();
    auto [it, added] = extract.data_extract.try_emplace(type_gain, points, desc);
    if (!added) {
        engine::Log::Error("Ja obteve esses pontos antes!");
        return;
    }
    if (auto schema = Schema("the ledger entry"))
        schema->UpdateExtractPoints(id, type_gain, it->second, LogFailure());
    mirel_points = extract.GetSumPointsExtract();
    WriteField("mirel_points", mirel_points);
    // Stored before the event: a subscriber that fails must not cost the entry.
    encryptExtract->SetEncryptObject(extract);
    KovaltoEvents::OnPointsReceivedTrigger(
        std::make_shared<PointsReceivedData>(points, mirel_points, type_gain));
}

void Player::SetPointsDB(ISavePoints& savePoints) {
    SavePointsData data = savePoints.SavePoints();
    SetPointsDB(data._points, data.type_gain, data.desc);
}

void Player::SetLevelStarDB(int level, int star) {
    std::string key = LevelKey(level);
    auto it = level_stars.find(key);
    if (it != level_stars.end() && it->second.star == star) return;
    level_stars[key] = LevelStar(star);
    if (auto schema = Schema("the level stars")) schema->UpdateLevelStars(id, level, star, LogFailure());
}

int Player::SetLifesDB(int delta) {
    lifes += delta;
    WriteField("lifes", lifes);
    return lifes;
}

void Player::SetLastLevelDB(int level) {
    if (level == last_level) return;
    last_level = level;
    OnLevelInvited().Invoke();
    WriteField("last_level", last_level);
}

void Player::SetPlayerIp() {
    std::string ip = PublicAddress::Lookup();
    if (ip.empty()) {
        engine::Log::Error("The public IP address could not be found: it was not written.");
        return;
    }
    WriteField("ip", ip);
}

void to_json(nlohmann::json& j, const Player& p) {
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

void from_json(const nlohmann::json& j, Player& p) {
    using RecordJson::Read;
    RecordJson::RequireObject(j, "Player");
    Read(j, "daily_reward_day", p.daily_reward_day);
    Read(j, "lifes", p.lifes);
    Read(j, "last_level", p.last_level);
    Read(j, "mirel_points", p.mirel_points);
    Read(j, "rate_us", p.rate_us);
    RecordJson::ReadAny(j, "created_at", p.created_at);
    RecordJson::ReadAny(j, "updated_at", p.updated_at);
    Read(j, "invited_code", p.invited_code);
    Read(j, "invited_by_code", p.invited_by_code);
    Read(j, "is_invited", p.is_invited);
    p.level_stars.clear();
    if (auto it = j.find("level_stars"); it != j.end() && !it->is_null()) {
        if (!it->is_object())
            throw nlohmann::json::type_error::create(302, "level_stars is not an object", &*it);
        for (auto& [key, value] : it->items())
            p.level_stars.emplace(key, value.get<LevelStar>());
    }
}

} // namespace Kovalto::DataBase
