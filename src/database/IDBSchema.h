#pragma once
// The one way into the cloud database and the sign-in service: no other code builds database
// paths. Every callback may be null; otherwise it is called exactly once, on the main thread.
#include "src/core/ObserverEventListening.h"
#include "src/database/ChangeValueEvent.h"
#include "src/database/ExtractPoints.h"
#include "src/database/IDBSchemaBase.h"
#include "src/database/ServerResult.h"
#include "src/backend/BackendRecords.h"
#include "src/backend/IndicationStatus.h"

#include <map>
#include <optional>
#include <memory>
#include <string>

namespace Kovalto::DataBase {

class Client_Model;
class Player;
class User;

using UserCallback = ResultCallbackOf<std::shared_ptr<User>>;
using ExtractPointsCallback = ResultCallbackOf<std::shared_ptr<ExtractPoints>>;
using StringResultCallback = ResultCallbackOf<std::string>;
using IndicationStatusCallback = ResultCallbackOf<Networking::IndicationStatus>;

class IDBSchema : public IDBSchemaBase {
public:
    virtual ObserverEventListening& OnLogin() = 0;
    virtual ObserverEventListening& OnLogout() = 0;
    virtual void CreateUser(std::shared_ptr<Client_Model> client, std::shared_ptr<Player> player,
                            ResultCallback callback) = 0;
    virtual void LoginAnonymous(UserCallback callback) = 0;
    virtual void Logout() = 0;
    virtual void GetUser(const std::string& id, UserCallback callback) = 0;
    virtual void GetExtractPoints(const std::string& id, ExtractPointsCallback callback) = 0;
    virtual void UpdatePlayerinfo(const std::string& id, const std::string& key, const nlohmann::json& value,
                                  ResultCallback callback) = 0;
    virtual void UpdateUserinfo(const std::string& id, const std::string& key, const nlohmann::json& value,
                                ResultCallback callback) = 0;
    virtual void UpdateExtractPoints(const std::string& id, const std::string& type_gain,
                                     const ExtractData& extractData, ResultCallback callback) = 0;
    virtual void UpdateLevelStars(const std::string& id, int level, int stars, ResultCallback callback) = 0;
    // The writes of one points booking, as paths from the database root: the entry under its gain
    // key, today's report addition (the database's increment) and the player's new total. Sent as
    // one update, so no crash or lost link can leave one without the others; callers may add
    // writes that must land with them (a Pix request with its debit). Empty when the user id or
    // the gain key is not a safe database key.
    virtual std::map<std::string, nlohmann::json> PointsBookingWrites(const std::string& id,
                                                                      const std::string& type_gain,
                                                                      const ExtractData& extractData,
                                                                      int total) = 0;
    // One atomic multi-path update of paths from the database root, queued as one write.
    virtual void UpdatePaths(std::map<std::string, nlohmann::json> values, ResultCallback callback) = 0;

    // Invite codes and indications. Codes are 10 digits; any other text is refused before it
    // becomes part of a path.
    virtual void GeneratedInviteCode(const std::string& id, StringResultCallback callback) = 0;
    virtual void InsertInviteCodes(const Player& player, const std::string& code, ResultCallback callback) = 0;
    // Books the paths of a record together with its points (Player::SetPointsDB with alsoWrite):
    // false when the booking is refused, and then nothing is written.
    using BookWith =
        std::function<bool(std::map<std::string, nlohmann::json> writes, ResultCallback callback)>;
    // The indication written in the same update as the invited player's points, once the code's
    // owner is found. A schema without it (a test double) reports a failure.
    virtual void InsertInviteCodes(const Player&, const std::string&, BookWith, ResultCallback callback) {
        if (callback)
            callback(ServerResultBase(ServerResultBase::Error("Not supported by this database."), false));
    }
    virtual void UpdateIsInvitedPlayerInfo(const std::string& id, bool is_invited, const std::string& code,
                                           ResultCallback callback) = 0;
    virtual void IncrementInvitesCount(const std::string& id, int count, const std::string& code,
                                       ResultCallback callback) = 0;
    virtual void GetIndicationStatus(const Player& player, IndicationStatusCallback callback) = 0;
    virtual void FixInviteCode(const Player& player, ResultCallback callback) = 0;
    // Pix payout requests, stored as "pending" with the server's time under a new push key.
    virtual void PixRequestByIndication(const std::string& id, Networking::PixUser pixUser,
                                        ResultCallback callback) = 0;
    virtual void PixRequestForTradePoints(const std::string& id, Networking::PixUser pixUser,
                                          ResultCallback callback) = 0;
    // A payout paid by indications together with the count of indications it redeems under the
    // owner's code, as one update: the same indications cannot be paid twice.
    virtual void PixRequestByIndication(const std::string& id, Networking::PixUser pixUser,
                                        const std::string& code, int redeemed, ResultCallback callback) = 0;
    // The write of a points-trade request as paths from the root, to go in the update that debits
    // its points. Empty when the id is not a safe key.
    virtual std::map<std::string, nlohmann::json> PixRequestForTradePointsWrites(const std::string& id,
                                                                                 Networking::PixUser pixUser) = 0;
    virtual void ListenCientInfo(const std::string& id, const std::string& key,
                                 const ChangeValueEvent& handler, bool unsubscribe) = 0;

    // E-mail accounts. A failed Login's exception is an AuthException with the sign-in code (74:
    // the e-mail is not verified yet; a new verification mail has been sent).
    virtual void Login(const std::string& _email, const std::string& _password, UserCallback callback) = 0;
    // Links the anonymous player (or creates an account), pays "confirmed_email" once, writes both
    // records from the form, sends the verification mail and signs out.
    virtual void Register(std::shared_ptr<Client_Model> client_modal, bool _confirmed_email,
                          const std::string& _password, const std::string& _confirm_password,
                          ResultCallback callback) = 0;
    virtual void ForgetPassword(const std::string& _email, ResultCallback callback) = 0;
    virtual void ChangePassword(const std::string& _email, const std::string& old_password,
                                const std::string& _new_password, ResultCallback callback) = 0;
    // Daily challenges and offerwall campaigns: what the user has done with them. A schema without
    // them (a test double) reports each as a failure.
    // The challenge to offer now (null result for none).
    virtual void GetDailyChallenge(const Player&, Networking::DailyChallenges,
                                   ResultCallbackOf<std::optional<Networking::DailyChallengeData>> callback) {
        if (callback) callback({std::nullopt, Unsupported()});
    }
    virtual void SetDailyChallengeAnswer(const Player&, const Networking::DailyChallengeData&, bool,
                                         ResultCallback callback) {
        if (callback) callback(Unsupported());
    }
    // The backend's campaigns minus those the user completed.
    virtual void GetOfferWall(const std::string&, ResultCallbackOf<Networking::OfferWall> callback) {
        if (callback) callback({{}, Unsupported()});
    }
    virtual void UpdateOfferwall(const std::string&, const Networking::Campaign&, ResultCallback callback) {
        if (callback) callback(Unsupported());
    }
    // The same records as paths from the root, to go in the update that books their points (empty
    // when the ids are not safe keys, or for a schema without them).
    virtual std::map<std::string, nlohmann::json>
    DailyChallengeAnswerWrites(const Player&, const Networking::DailyChallengeData&, bool) {
        return {};
    }
    virtual std::map<std::string, nlohmann::json> OfferwallWrites(const std::string&,
                                                                  const Networking::Campaign&) {
        return {};
    }

private:
    static ServerResultBase Unsupported() {
        return ServerResultBase(ServerResultBase::Error("Not supported by this database."), false);
    }
};

} // namespace Kovalto::DataBase
