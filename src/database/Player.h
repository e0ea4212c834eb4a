#pragma once
// The game state of an account (node players/{uid}). Record methods change one field locally and
// write it at once; the points ledger stays encrypted in memory and only SetPointsDB changes it.
#include "engine/Event.h"
#include "src/backend/BackendRecords.h"
#include "src/database/ExtractPoints.h"
#include "src/database/ISavePoints.h"
#include "src/database/LevelStar.h"
#include "src/database/ServerResultBase.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Kovalto::DataBase {

class Player {
public:
    // No points, no invite codes, an empty ledger.
    Player();

    std::string id; // not stored
    static std::shared_ptr<Player> current;
    static void SetPlayer(std::shared_ptr<Player> player);

    int daily_reward_day = 0;
    int lifes = 0;
    int last_level = 0;
    int mirel_points = 0;
    std::optional<std::string> rate_us;
    nlohmann::json created_at;
    nlohmann::json updated_at;
    std::string invited_code;
    std::string invited_by_code;
    bool is_invited = false;
    std::map<std::string, LevelStar> level_stars;
    std::shared_ptr<EncryptObject<ExtractPoints>> encryptExtract; // not stored
    Networking::OfferWall offerwall;                              // not stored

    // Written with every whole record, ignored on read.
    bool is_generated_code() const { return !invited_code.empty(); }

    // Raised whenever last_level changes through SetLastLevelDB.
    static engine::Event<>& OnLevelInvited();

    Player& SetId(std::string value);
    Player& SetExtractPoints(const ExtractPoints& extract);
    Player& SetLevelStars(std::map<std::string, LevelStar> value);
    Player& SetDailyRewardDay(int value);
    Player& SetLastLevel(int value);
    Player& SetMirelPoints(int value);
    Player& SetRateUs(std::optional<std::string> value);
    Player& SetCreatedAt(nlohmann::json value);
    Player& SetUpdatedAt(nlohmann::json value);

    int GetPoints() const { return mirel_points; }
    std::string GetPointsUi() const { return std::to_string(mirel_points); }
    // The sum of the ledger, not the stored total.
    int GetPointsProtected() const;
    int GetLifes() const { return lifes; }
    std::string GetLifesUi() const { return std::to_string(lifes); }
    int GetLastLevel() const { return last_level; }
    std::string GetLastLevelUi() const { return std::to_string(last_level); }
    ExtractPoints GetExtractPoints() const;
    int GetLevelStar(int level) const;

    // Books points under a gain key (refused when the ledger already holds it), recomputes the
    // total from the ledger, stores entry, report and total, raises the points-received event.
    void SetPointsDB(int points, const std::string& type_gain, const std::string& desc);
    void SetPointsDB(ISavePoints& savePoints);
    void SetLevelStarDB(int level, int star);
    int SetLifesDB(int delta);
    void SetLastLevelDB(int level);
    // Writes the device's public address as the child "ip"; a failed lookup writes nothing.
    void SetPlayerIp();

    static std::string LevelKey(int level) { return "level_" + std::to_string(level); }

private:
    void WriteField(const std::string& key, nlohmann::json value);
};

void to_json(nlohmann::json& j, const Player& p);
void from_json(const nlohmann::json& j, Player& p);

} // namespace Kovalto::DataBase
