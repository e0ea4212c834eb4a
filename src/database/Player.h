#pragma once
// The game state of an account (node players/{uid}). Record methods change one field locally and
// write it at once; the points ledger stays encrypted in memory and only SetPointsDB changes it.
#include "engine/Event.h"
#include "src/backend/BackendRecords.h"
#include "src/backend/IndicationStatus.h"
#include "src/database/ExtractPoints.h"
#include "src/database/ISavePoints.h"
#include "src/database/LevelStar.h"
#include "src/database/ServerResult.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Kovalto::DataBase {

class Player : public std::enable_shared_from_this<Player> {
public:
    static constexpr const char* kPixTransferPrefix = "pix_transfer_";
    static constexpr const char* kPixTransferDescription = "Transferência Pix";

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
    int64_t GetPointsProtected() const;
    int GetLifes() const { return lifes; }
    std::string GetLifesUi() const { return std::to_string(lifes); }
    int GetLastLevel() const { return last_level; }
    std::string GetLastLevelUi() const { return std::to_string(last_level); }
    ExtractPoints GetExtractPoints() const;
    int GetLevelStar(int level) const;

    // Books points under a gain key (refused when the ledger already holds it, or when the total
    // would leave the int range), recomputes the total from the ledger, stores entry, report and
    // total as one update, raises the points-received event.
    void SetPointsDB(int points, const std::string& type_gain, const std::string& desc);
    void SetPointsDB(ISavePoints& savePoints);
    // The same booking, with `alsoWrite` (paths from the database root that must land with it, such
    // as a Pix request with its debit) in the same update; `callback` gets that update's result.
    // False when the booking is refused: then nothing changes, nothing is written and callback is
    // not called.
    bool SetPointsDB(int64_t points, const std::string& type_gain, const std::string& desc,
                     std::map<std::string, nlohmann::json> alsoWrite, ResultCallback callback);
    void SetLevelStarDB(int level, int star);
    int SetLifesDB(int delta);
    void SetLastLevelDB(int level);
    // Writes the device's public address as the child "ip"; a failed lookup writes nothing.
    void SetPlayerIp();

    // Invitations (their answers arrive on the main thread; the local fields change on success).
    void SetInvitedDB(bool is_invited);
    void GenerateInviteCodeDB(ResultCallbackOf<std::string> callback);
    void InsertInvitedCodeDB(const std::string& code, ResultCallback callback);
    // The indication and `points` under `type_gain` in one update (nothing when either is refused).
    void InsertInvitedCodeDB(const std::string& code, int points, const std::string& type_gain,
                             const std::string& desc, ResultCallback callback);
    void IncrementReedemIndicationsDB(int count, ResultCallback callback);
    void GetInviteStatusDB(ResultCallbackOf<Networking::IndicationStatus> callback);
    void PixRequestByIndicationDB(Networking::PixUser pixUser, ResultCallback callback);
    // A payout paid by `redeemed` indications, counted under the player's own code in the same
    // update as the request.
    void PixRequestByIndicationDB(Networking::PixUser pixUser, int redeemed, ResultCallback callback);
    void PixRequestForTradePoints(Networking::PixUser pixUser, ResultCallback callback);
    // Trades `coins` points for a Pix transfer: the request and its debit ("pix_transfer_" + a
    // fresh hash) go in one update, so neither lands without the other. False, with nothing
    // changed or sent and no callback, when the ledger does not hold the points. A refused update
    // takes the debit back out of the local ledger.
    bool PixRequestForTradePoints(Networking::PixUser pixUser, int coins, ResultCallback callback);
    // Takes a booking whose update the database refused back out of the local ledger and writes
    // the total again (a booking made meanwhile carried a total that counted it).
    void UndoRefusedBooking(const std::string& type_gain);

    // Records a completed offerwall campaign (user_offerwall/{id}/offerwall_data/{campaign id}).
    void SetOfferwallDB(const Networking::Campaign& campaign, ResultCallback callback);

    static std::string LevelKey(int level) { return "level_" + std::to_string(level); }

private:
    void WriteField(const std::string& key, nlohmann::json value);
    bool Book(int64_t points, const std::string& type_gain, const std::string& desc,
              std::map<std::string, nlohmann::json> alsoWrite, ResultCallback callback);
};

void to_json(nlohmann::json& j, const Player& p);
void from_json(const nlohmann::json& j, Player& p);

} // namespace Kovalto::DataBase
