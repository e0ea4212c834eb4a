#pragma once
// The catalogue of calls to the maker's backend. Each operation builds one URL and runs it through
// the request layer; the typed result arrives only through the callback. Two families:
//  - URL-table operations: the template is the API table's entry under a fixed id; the first
//    argument is (with two exceptions) this device's id;
//  - remote-configured operations (check-in, watch and earn, lead capture): the template is a remote
//    parameter, with the URL table's prefix substitutions applied; the first two arguments are the
//    player id and the remote "GameCode". A template that is still empty fails at once as a
//    connection error and sends nothing.
// Every argument is escaped as URL data; amounts travel with two decimals and a point whatever the
// device's culture. Every operation returns its started task.
#include "engine/text/Format.h"
#include "src/backend/BackendRecords.h"
#include "src/backend/IndicationStatus.h"
#include "src/backend/Product.h"
#include "src/backend/ServerRequests.h"
#include "src/backend/ServerResult.h"
#include "src/backend/UserForm.h"
#include "src/core/TaskCoroutine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kovalto::Networking {

class KovaltoRequests {
public:
    using TaskRef = std::shared_ptr<Task::TaskCoroutine>;
    template <class T> using Callback = std::function<void(ServerResult<T>)>;
    using BaseCallback = std::function<void(ServerResultBase)>;

    // URL-table ids.
    static constexpr const char* userConfirmEmail = "MirelVerifyConfirmEmail";
    static constexpr const char* getOfferWallID = "MirelGetOfferwall";
    static constexpr const char* setOfferWallAnswerID = "MirelSetAnswerOfferwall";
    static constexpr const char* userRegisterID = "MirelRegisterUser";
    static constexpr const char* pointsExtractID = "MirelPointsExtract";
    static constexpr const char* getDailyChallengeID = "MirelGetDailyChallenge";
    static constexpr const char* setAnswerDailyChanllenge = "MirelSetAnswerDailyChallenge";
    static constexpr const char* getDailyChallengesID = "MirelGetDailyChallenges";
    static constexpr const char* generateInviteCodeID = "MirelInviteCode";
    static constexpr const char* getIndicationsID = "MirelGetIndications";
    static constexpr const char* setIndicationID = "MirelSetIndication";
    static constexpr const char* getInserCodeStatusID = "MirelStatusInsertCode";
    static constexpr const char* nationalPayPalID = "MirelFormNationalPayPal";
    static constexpr const char* pixTradePointsID = "MirelFormPixTradePoints";
    static constexpr const char* pixIndicationID = "MirelIndicationPix";
    static constexpr const char* checkProductsID = "MirelStatusProduct";
    static constexpr const char* formProductsID = "MirelFormProduct";
    static constexpr const char* pointsTransferID = "MirelTransferPoints";
    static constexpr const char* mirelCallApiID = "QuandorCallAPI";
    static constexpr const char* verifyUserPointsID = "MirelVerifyUserPoints";
    static constexpr const char* mirelPointsGain = "MirelPointsGain";

    // URL-table operations.
    static TaskRef UserCheckConfirmEmail(Callback<ConfirmEmail> callback);
    static TaskRef GetOfferWall(Callback<OfferWall> callback);
    static TaskRef OfferWallSetAnswer(Campaign campaign, BaseCallback callback);
    static TaskRef UserRegister(UserForm user, Callback<BaseRequest> callback);
    static TaskRef GetPointsExtract(Callback<ExtractPoints> callback);
    static TaskRef GetDailyChallenge(Callback<ChallengeData> callback);
    static TaskRef SetAnswerDailyChallenge(ChallengeData challengeData, int actionPoints,
                                           Callback<BaseRequest> callback);
    static TaskRef GetDailyChallenges(Callback<DailyChallenges> callback);
    static TaskRef GenerateInviteCode(Callback<ResultGenerateInviteCode> callback);
    static TaskRef GetIndications(Callback<MemberGetMemberStatus> callback);
    static TaskRef SetIndication(std::string indicated_by_code, Callback<BaseRequest> callback);
    static TaskRef GetStatusInserCode(Callback<StatusInserCode> callback);
    // `national` does not change the request.
    static TaskRef SetFormPaypal(PayPalUser user, int points_to_trade, bool national,
                                 Callback<ResultTradePoints> callback);
    static TaskRef SetFormPixTradePoints(PixUser user, std::string points_to_trade, Callback<ResultTradePoints> callback);
    static TaskRef SetFormPixIndication(PixUser user, std::string money_to_trade, Callback<BaseRequest> callback);
    static TaskRef StatusProduct(Product product, Callback<Networking::StatusProduct> callback);
    static TaskRef SetFormProduct(Product product, UserForm user, Callback<ServerRequests::Dictionary> callback);
    static TaskRef SetTransferPoints(int points, BaseCallback callback);
    static TaskRef SynchronizeUser(BaseCallback callback);
    static TaskRef SynchronizePointsWithUser(Callback<ResultVerifyUserPoints> callback);
    static TaskRef SynchronizePointsGain(std::string type_event, float points, Callback<ResultPointsGain> callback);

    // Remote-configured operations.
    static TaskRef UserBeeleads(std::string email, std::string fullname, std::string gender, std::string birthdate,
                                std::string whatsapp, Callback<BaseRequest> callback);
    static TaskRef CreateCheckInOrWatchAndEarnUser(std::string userID,
                                                   Callback<Networking::CreateCheckInOrWatchAndEarnUser> callback);
    static TaskRef GetCheckIn(std::string userID, Callback<CheckIn> callback);
    static TaskRef SetCheckIn(std::string userID, int checkInDays, int currentDays,
                              Callback<Networking::SetCheckIn> callback);
    static TaskRef GetBalanceCheckIn(std::string userID, Callback<BalanceCheckIn> callback);
    static TaskRef WithdrawCheckIn(std::string userID, std::string name, std::string email, KeyType keyType,
                                   std::string key, std::string phone, float value,
                                   Callback<Networking::WithdrawCheckIn> callback);
    static TaskRef GetWatchAndEarn(std::string userID, Callback<WatchAndEarn> callback);
    static TaskRef SetWatchAndEarnSeen(std::string userID, Callback<Networking::SetWatchAndEarnSeen> callback);
    static TaskRef RescueWatchAndEarn(std::string userID, Callback<Networking::RescueWatchAndEarn> callback);
    static TaskRef GetBalanceWatchAndEarn(std::string userID, Callback<BalanceWatchAndEarn> callback);
    static TaskRef WithdrawWatchAndEarn(std::string userID, std::string name, std::string email, KeyType keyType,
                                        std::string key, std::string phone, float value,
                                        Callback<Networking::WithdrawWatchAndEarn> callback);

    // An amount as the backend reads it: two decimals and a point ("12.50").
    static std::string Amount(double value);

    // The URL of a URL-table entry of the API tag (throws for an unknown id).
    static std::string TableURL(const std::string& id, const std::vector<engine::FormatArg>& args);
    // The URL of a remote-configured template with its prefixes applied; "" with `error` set when
    // the template is empty or malformed.
    static std::string RemoteURL(const std::string& key, const std::vector<engine::FormatArg>& args,
                                 std::string& error);

private:
    template <class T> static TaskRef Send(std::string url, Callback<T> callback) {
        return Task::TaskCoroutine::Create(ServerRequests::ClassRequestURL<T>(std::move(url), std::move(callback)));
    }
    static TaskRef SendBase(std::string url, BaseCallback callback);
    template <class T> static TaskRef SendRemote(const std::string& key, const std::vector<engine::FormatArg>& args,
                                                 Callback<T> callback) {
        std::string error;
        std::string url = RemoteURL(key, args, error);
        if (url.empty()) return Task::TaskCoroutine::Create(FailAtOnce<T>(std::move(error), std::move(callback)));
        return Send<T>(std::move(url), std::move(callback));
    }
    template <class T> static engine::Routine FailAtOnce(std::string error, Callback<T> callback) {
        if (callback) callback(ServerResult<T>(std::nullopt, RequestStatus::ConnectionError, std::move(error)));
        co_return;
    }
    static std::vector<engine::FormatArg> PlayerArgs(const std::string& userID);
};

} // namespace Kovalto::Networking
