#pragma once
// The cloud database and sign-in service behind IDBSchema. Each operation is a routine on the
// static host that resumes when its database or sign-in request completes; callbacks and state
// changes happen on the main thread.
#include "engine/Event.h"
#include "engine/Routine.h"
#include "platform/auth/IAuthService.h"
#include "platform/clouddb/ICloudDatabase.h"
#include "src/database/IDBSchema.h"
#include "src/database/IKeyExtractConverter.h"
#include "src/database/OfferWallData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace Kovalto::DataBase {

class CloudDB : public IDBSchema, public std::enable_shared_from_this<CloudDB> {
public:
    // One watch on a node.
    class DataBaseValueChange {
    public:
        DataBaseValueChange(platform::DatabaseReference reference, ChangeValueEvent handler)
            : reference(std::move(reference)), handler(std::move(handler)) {}
        ~DataBaseValueChange() { Unsubscribe(); }
        void Subscribe();
        void Unsubscribe();

        platform::DatabaseReference reference;
        ChangeValueEvent handler;
        bool isSubscribed = false;

    private:
        int _listenerId = 0;
    };

    std::shared_ptr<platform::IAuthService> auth;
    std::map<ChangeValueEvent, std::shared_ptr<DataBaseValueChange>> dictionaryListenEvents;

    static platform::DatabaseReference& reference();
    static const KeyConverterList& KeyConverters();
    // Raised once the platform's dependency check has succeeded.
    static engine::Event<>& OnCloudInitialized();

    // IDBSchemaBase
    bool IsConnection() const override { return isConnection; }
    void Connection() override;

    // IDBSchema
    ObserverEventListening& OnLogin() override { return _onLogin; }
    ObserverEventListening& OnLogout() override { return _onLogout; }
    void CreateUser(std::shared_ptr<Client_Model> client, std::shared_ptr<Player> player,
                    ResultCallback callback) override;
    void LoginAnonymous(UserCallback callback) override;
    void Logout() override;
    void GetUser(const std::string& id, UserCallback callback) override;
    void GetExtractPoints(const std::string& id, ExtractPointsCallback callback) override;
    void UpdatePlayerinfo(const std::string& id, const std::string& key, const nlohmann::json& value,
                          ResultCallback callback) override;
    void UpdateUserinfo(const std::string& id, const std::string& key, const nlohmann::json& value,
                        ResultCallback callback) override;
    void UpdateExtractPoints(const std::string& id, const std::string& type_gain,
                             const ExtractData& extractData, ResultCallback callback) override;
    void UpdateLevelStars(const std::string& id, int level, int stars, ResultCallback callback) override;
    std::map<std::string, nlohmann::json> PointsBookingWrites(const std::string& id, const std::string& type_gain,
                                                              const ExtractData& extractData, int total) override;
    void UpdatePaths(std::map<std::string, nlohmann::json> values, ResultCallback callback) override;
    void ListenCientInfo(const std::string& id, const std::string& key, const ChangeValueEvent& handler,
                         bool unsubscribe) override;
    void GeneratedInviteCode(const std::string& id, StringResultCallback callback) override;
    void InsertInviteCodes(const Player& player, const std::string& code, ResultCallback callback) override;
    void InsertInviteCodes(const Player& player, const std::string& code, BookWith book,
                           ResultCallback callback) override;
    void UpdateIsInvitedPlayerInfo(const std::string& id, bool is_invited, const std::string& code,
                                   ResultCallback callback) override;
    void IncrementInvitesCount(const std::string& id, int count, const std::string& code,
                               ResultCallback callback) override;
    void GetIndicationStatus(const Player& player, IndicationStatusCallback callback) override;
    void FixInviteCode(const Player& player, ResultCallback callback) override;
    void PixRequestByIndication(const std::string& id, Networking::PixUser pixUser,
                                ResultCallback callback) override;
    void PixRequestForTradePoints(const std::string& id, Networking::PixUser pixUser,
                                  ResultCallback callback) override;
    void PixRequestByIndication(const std::string& id, Networking::PixUser pixUser, const std::string& code,
                                int redeemed, ResultCallback callback) override;
    std::map<std::string, nlohmann::json> PixRequestForTradePointsWrites(const std::string& id,
                                                                         Networking::PixUser pixUser) override;
    void Login(const std::string& _email, const std::string& _password, UserCallback callback) override;
    void Register(std::shared_ptr<Client_Model> client_modal, bool _confirmed_email, const std::string& _password,
                  const std::string& _confirm_password, ResultCallback callback) override;
    void ForgetPassword(const std::string& _email, ResultCallback callback) override;
    void ChangePassword(const std::string& _email, const std::string& old_password,
                        const std::string& _new_password, ResultCallback callback) override;

    // The records of a new or linked account: profile name and photo, the registration bonus, both
    // records from the form, the verification mail, then the sign-out. `linked`: the account was
    // the anonymous player's, whose progress it keeps.
    engine::Routine RegisterUserDatabase(std::optional<platform::AuthUser> user, std::shared_ptr<Client_Model> client,
                                         bool linked, ResultCallback callback);
    // What new profiles show until the player picks an avatar.
    static constexpr const char* kPlaceholderPhotoUrl = "https://mirel.local/avatar/placeholder.png";

    void GetDailyChallenge(const Player& player, Networking::DailyChallenges dailyChallenges,
                           ResultCallbackOf<std::optional<Networking::DailyChallengeData>> callback) override;
    void SetDailyChallengeAnswer(const Player& player, const Networking::DailyChallengeData& challenge, bool answer,
                                 ResultCallback callback) override;
    void GetOfferWall(const std::string& id, ResultCallbackOf<Networking::OfferWall> callback) override;
    void UpdateOfferwall(const std::string& id, const Networking::Campaign& campaign, ResultCallback callback) override;
    std::map<std::string, nlohmann::json>
    DailyChallengeAnswerWrites(const Player& player, const Networking::DailyChallengeData& challenge,
                               bool answer) override;
    std::map<std::string, nlohmann::json> OfferwallWrites(const std::string& id,
                                                          const Networking::Campaign& campaign) override;
    // The challenge to offer, from the backend's list and the user's answers (challenge id text ->
    // answer), at `now` (milliseconds since 1970 UTC, the network clock).
    static std::optional<Networking::DailyChallengeData> ChooseDailyChallenge(
        const std::vector<Networking::DailyChallengeData>& challenges, const nlohmann::json& answers, int64_t now);
    // The completed campaigns of a user_offerwall/{uid} node, stored as an object or as an array.
    static std::map<int, OfferWallData> CompletedCampaigns(const nlohmann::json& node);

    // Registers a free code for the user: its own code, the code's owner and updated_at in one update.
    engine::Routine SetInviteCode(std::string id, std::string code, ResultCallback callback);
    // The read of players_invite_code/{code}.
    engine::Routine GetPlayerByCode(std::string code, std::function<void(const platform::DataResult&)> callback);
    // A payout request as stored in the database: unfilled form fields are absent.
    static nlohmann::json PixRequestJson(const Networking::PixUser& pixUser);

    // Awaitable forms: each reports to its callback, then ends.
    engine::Routine GetUserTask(std::string id, UserCallback callback);
    engine::Routine CreateUserTask(std::shared_ptr<Client_Model> client, std::shared_ptr<Player> player,
                                   ResultCallback callback);
    engine::Routine LoginAnonymousTask(UserCallback callback);
    engine::Routine GetExtractPointsTask(std::string id, ExtractPointsCallback callback);

    // The entry and its addition to today's report, as paths from the root (keys already checked).
    static std::map<std::string, nlohmann::json> LedgerEntryWrites(const std::string& id,
                                                                   const std::string& type_gain,
                                                                   const ExtractData& extractData);
    // The daily report's category of a gain key.
    static std::string TypeConverter(const std::string& type_gain);
    // The report day key of a local calendar day: whole days since 1970-01-01 times a day's milliseconds.
    static std::string ReportDayKey(int64_t daysSinceEpoch);
    // Whole days since 1970-01-01 of the local calendar date of a UTC instant (milliseconds).
    static int64_t LocalDayOf(int64_t utcMilliseconds);
    // Today's local calendar day by the network clock (the phone's clock when unreachable).
    static int64_t Today();

    bool isConnection = false;

private:
    static engine::Routine ConnectionRoutine(std::shared_ptr<CloudDB> self);
    static engine::Routine GetUserRoutine(std::shared_ptr<CloudDB> self, std::string id,
                                          UserCallback callback);
    static engine::Routine CreateUserRoutine(std::shared_ptr<CloudDB> self,
                                             std::shared_ptr<Client_Model> client,
                                             std::shared_ptr<Player> player, ResultCallback callback);
    static engine::Routine LoginAnonymousRoutine(std::shared_ptr<CloudDB> self, UserCallback callback);
    static engine::Routine GetExtractPointsRoutine(std::shared_ptr<CloudDB> self, std::string id,
                                                   ExtractPointsCallback callback);
    static engine::Routine UpdateInfoRoutine(std::shared_ptr<CloudDB> self, std::string node,
                                             std::map<std::string, nlohmann::json> values,
                                             ResultCallback callback);
    static engine::Routine GeneratedInviteCodeRoutine(std::shared_ptr<CloudDB> self, std::string id,
                                                      StringResultCallback callback);
    static engine::Routine InsertInviteCodesRoutine(std::shared_ptr<CloudDB> self, std::string playerId,
                                                    bool isInvited, std::string code, BookWith book,
                                                    ResultCallback callback);
    static engine::Routine IncrementInvitesCountRoutine(std::shared_ptr<CloudDB> self, int count, std::string code,
                                                        ResultCallback callback);
    static engine::Routine GetIndicationStatusRoutine(std::shared_ptr<CloudDB> self, std::string playerId,
                                                      std::string code, IndicationStatusCallback callback);
    static engine::Routine FixInviteCodeRoutine(std::shared_ptr<CloudDB> self, std::string playerId,
                                                std::string code, ResultCallback callback);
    static engine::Routine LoginRoutine(std::shared_ptr<CloudDB> self, std::string email, std::string password,
                                        UserCallback callback);
    static engine::Routine RegisterRoutine(std::shared_ptr<CloudDB> self, std::shared_ptr<Client_Model> client,
                                           std::string password, std::string confirmPassword,
                                           ResultCallback callback);
    static engine::Routine RegisterUserDatabaseRoutine(std::shared_ptr<CloudDB> self,
                                                       std::optional<platform::AuthUser> user,
                                                       std::shared_ptr<Client_Model> client, bool linked,
                                                       ResultCallback callback);
    static engine::Routine ChangePasswordRoutine(std::shared_ptr<CloudDB> self, std::string email,
                                                 std::string oldPassword, std::string newPassword,
                                                 ResultCallback callback);
    static engine::Routine GetDailyChallengeRoutine(std::string playerId, Networking::DailyChallenges dailyChallenges,
                                                    ResultCallbackOf<std::optional<Networking::DailyChallengeData>> callback);
    static engine::Routine GetOfferWallRoutine(std::string id, ResultCallbackOf<Networking::OfferWall> callback);
    void WritePixRequest(const std::string& root, const std::string& id, Networking::PixUser pixUser,
                         std::map<std::string, nlohmann::json> alsoWrite, ResultCallback callback);
    void Start(engine::Routine routine);

    ObserverEventListening _onLogin;
    ObserverEventListening _onLogout;
    bool _connectionStarted = false;
};

} // namespace Kovalto::DataBase
