/*
 * Fills a URL template with positional arguments and hands the finished URL to the request layer
 * as a task. Table operations go through TableURL and then Send or SendBase; remote-configured
 * ones go through SendRemote, which calls RemoteURL and turns an empty URL into a failed result.
 * The argument order in each call has to match its template in the URL table or remote
 * configuration, so adding, dropping or swapping a value means changing both. Device id, stored
 * player data and remote values are read when the operation is called, so later changes do not
 * alter a URL already built.
 */
#include "src/backend/KovaltoRequests.h"

#include "engine/Log.h"
#include "engine/text/FormatError.h"
#include "src/backend/MirelAPISettings.h"
#include "src/backend/URLData.h"
#include "src/backend/UrlTemplate.h"
#include "src/remote/CloudRemoteConfigManager.h"
#include "src/storage/MirelData.h"
#include "src/storage/MirelSettings.h"

namespace Kovalto::Networking {

using Data::MirelData;
using Args = std::vector<engine::FormatArg>;

namespace {
// Asked for on each use instead of being cached here, so a request carries the id held when its
// URL was built.
std::string DeviceId() {
    return MirelData::ProvisionalDeviceID();
}

// Shared by both Pix forms and both withdrawals, so the key type is written the same way in all
// four URLs.
engine::FormatArg Name(KeyType keyType) {
    return UrlArg(keyType);
}
} // namespace

std::string KovaltoRequests::Amount(double value) {
    // The pattern keeps trailing zeros, so 5 travels as 5.00. The fallback keeps a failed format
    // from leaving the argument empty.
    return engine::FormatC(engine::Culture::Invariant(), "{0:0.00}", value).value_or("0.00");
}

std::string KovaltoRequests::TableURL(const std::string& id, const Args& args) {
    // An exception here leaves the operation before its task is created, so the callback is not
    // called. Remote operations report an empty or malformed template through the callback
    // instead.
    return URLData::GetURLData(MirelSettings::tagAPI.tag, id).GetURLValue(args);
}

std::string KovaltoRequests::RemoteURL(const std::string& key, const Args& args, std::string& error) {
    std::string templ = CloudRemoteConfigManager::GetValueString(key);
    if (templ.empty()) {
        // The empty return value is the failure signal SendRemote tests for; the error text set
        // here is what the callback receives.
        error = "The remote parameter \"" + key + "\" has no address; nothing was sent.";
        engine::Log::Warning(error);
        return {};
    }
    try {
        // Prefixes are applied before the arguments go in, so player text that happens to look
        // like a prefix is not replaced.
        return UrlTemplate::Apply(URL::ApplyPrefixes(std::move(templ)), args);
    } catch (const engine::FormatError& e) {
        error = "The address of the remote parameter \"" + key + "\" is malformed: " + e.what();
        engine::Log::Error(error);
        return {};
    }
}

KovaltoRequests::TaskRef KovaltoRequests::SendBase(std::string url, BaseCallback callback) {
    return Task::TaskCoroutine::Create(ServerRequests::ClassRequestURL(std::move(url), std::move(callback)));
}

Args KovaltoRequests::PlayerArgs(const std::string& userID) {
    // These take positions 0 and 1, so values an operation appends start at 2.
    return {userID, CloudRemoteConfigManager::GetValueString("GameCode")};
}

// --- URL-table operations ------------------------------------------------------------------------

KovaltoRequests::TaskRef KovaltoRequests::UserCheckConfirmEmail(Callback<ConfirmEmail> callback) {
    return Send<ConfirmEmail>(TableURL(userConfirmEmail, {DeviceId()}), std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::GetOfferWall(Callback<OfferWall> callback) {
    // The single argument is the text configured in MirelAPISettings, sent in place of the device
    // id.
    return Send<OfferWall>(TableURL(getOfferWallID, {MirelAPISettings::Instance().offerWallDeviceText}),
                           std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::OfferWallSetAnswer(Campaign campaign, BaseCallback callback) {
    return SendBase(TableURL(setOfferWallAnswerID, {DeviceId(), campaign.id, campaign.points}), std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::UserRegister(UserForm user, Callback<BaseRequest> callback) {
    // From the form only name, email, cep, birth date and gender are sent; its phone and address
    // fields are not part of this request.
    return Send<BaseRequest>(
        TableURL(userRegisterID, {DeviceId(), user.name, user.email, user.cep, user.bith_date, user.gender}),
        std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::GetPointsExtract(Callback<ExtractPoints> callback) {
    return Send<ExtractPoints>(TableURL(pointsExtractID, {DeviceId()}), std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::GetDailyChallenge(Callback<ChallengeData> callback) {
    return Send<ChallengeData>(TableURL(getDailyChallengeID, {DeviceId()}), std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::SetAnswerDailyChallenge(ChallengeData challengeData, int actionPoints,
                                                                  Callback<BaseRequest> callback) {
    // Of the challenge only reference_id is sent, followed by the points and a constant 1.
    return Send<BaseRequest>(
        TableURL(setAnswerDailyChanllenge, {DeviceId(), challengeData.reference_id, actionPoints, 1}),
        std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::GetDailyChallenges(Callback<DailyChallenges> callback) {
    // Takes no arguments, not even the device id, so it calls GetURLValue directly instead of
    // going through TableURL.
    return Send<DailyChallenges>(URLData::GetURLData(MirelSettings::tagAPI.tag, getDailyChallengesID).GetURLValue(),
                                 std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::GenerateInviteCode(Callback<ResultGenerateInviteCode> callback) {
    return Send<ResultGenerateInviteCode>(TableURL(generateInviteCodeID, {DeviceId()}), std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::GetIndications(Callback<MemberGetMemberStatus> callback) {
    return Send<MemberGetMemberStatus>(TableURL(getIndicationsID, {DeviceId()}), std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::SetIndication(std::string indicated_by_code, Callback<BaseRequest> callback) {
    // The code passed in comes before the one stored in MirelData. Both are text, so a swap would
    // compile and exchange their roles.
    return Send<BaseRequest>(TableURL(setIndicationID, {DeviceId(), indicated_by_code, MirelData::InviteCodeUser()}),
                             std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::GetStatusInserCode(Callback<StatusInserCode> callback) {
    return Send<StatusInserCode>(TableURL(getInserCodeStatusID, {DeviceId()}), std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::SetFormPaypal(PayPalUser user, int points_to_trade, bool /*national*/,
                                                        Callback<ResultTradePoints> callback) {
    // The PayPal email precedes the contact email; both are strings, so the compiler cannot catch
    // a swap.
    return Send<ResultTradePoints>(TableURL(nationalPayPalID, {DeviceId(), user.name, user.email_paypal, user.email,
                                                               user.cep, user.state, user.phone, user.country,
                                                               points_to_trade}),
                                   std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::SetFormPixTradePoints(PixUser user, std::string points_to_trade,
                                                                Callback<ResultTradePoints> callback) {
    // The points arrive as text and are sent as given, in third place, with the key type directly
    // before the key it describes.
    return Send<ResultTradePoints>(TableURL(pixTradePointsID, {DeviceId(), user.name, points_to_trade, user.email,
                                                               Name(user.keyType), user.key, user.cep, user.state,
                                                               user.phone}),
                                   std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::SetFormPixIndication(PixUser user, std::string money_to_trade,
                                                               Callback<BaseRequest> callback) {
    // Same layout as SetFormPixTradePoints, with money in third place. The text does not pass
    // through Amount, so the caller has to supply it in the form the backend reads.
    return Send<BaseRequest>(TableURL(pixIndicationID, {DeviceId(), user.name, money_to_trade, user.email,
                                                        Name(user.keyType), user.key, user.cep, user.state,
                                                        user.phone}),
                             std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::StatusProduct(Product product, Callback<Networking::StatusProduct> callback) {
    // The qualified name is needed because inside this class StatusProduct means the method, not
    // the record. The same holds for the other operations named after their reply type.
    return Send<Networking::StatusProduct>(TableURL(checkProductsID, {DeviceId(), product.id}), std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::SetFormProduct(Product product, UserForm user,
                                                         Callback<ServerRequests::Dictionary> callback) {
    // Fourteen values in three groups: device and contact details, then product id and price, then
    // the address fields.
    return Send<ServerRequests::Dictionary>(
        TableURL(formProductsID, {DeviceId(), user.name, user.email, user.phone, product.id, product.price,
                                  user.address, user.number, user.city, user.neighborhood, user.state, user.cep,
                                  user.reference_point, user.complement}),
        std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::SetTransferPoints(int points, BaseCallback callback) {
    // The level comes from MirelData, while the points are the caller's figure and not the stored
    // total.
    return SendBase(TableURL(pointsTransferID, {DeviceId(), MirelData::LastLevelPlayed(), points}),
                    std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::SynchronizeUser(BaseCallback callback) {
    // Sends a snapshot of the stored values taken while the URL is built; a change made during the
    // request needs another call to be sent.
    return SendBase(TableURL(mirelCallApiID, {DeviceId(), MirelData::LastLevelPlayed(), MirelData::MirelPoints(),
                                              MirelData::InviteCodeUser(), MirelData::LatestDayReward()}),
                    std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::SynchronizePointsWithUser(Callback<ResultVerifyUserPoints> callback) {
    return Send<ResultVerifyUserPoints>(TableURL(verifyUserPointsID, {DeviceId()}), std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::SynchronizePointsGain(std::string type_event, float points,
                                                                Callback<ResultPointsGain> callback) {
    // The invariant form: a decimal comma would read as a different argument on the backend.
    std::string text = engine::FormatC(engine::Culture::Invariant(), "{0}", points).value_or("0");
    // Unlike Amount, the plain pattern does not pad decimals: 2.5 goes out as 2.5, not 2.50. A
    // failed format sends 0.
    return Send<ResultPointsGain>(TableURL(mirelPointsGain, {DeviceId(), type_event, text}), std::move(callback));
}

// --- remote-configured operations ----------------------------------------------------------------

KovaltoRequests::TaskRef KovaltoRequests::UserBeeleads(std::string email, std::string fullname, std::string gender,
                                                       std::string birthdate, std::string whatsapp,
                                                       Callback<BaseRequest> callback) {
    // The one remote operation that skips PlayerArgs: its five values start with the email and
    // include no player id or GameCode.
    return SendRemote<BaseRequest>("BeeleadsUrl", {email, fullname, gender, birthdate, whatsapp}, std::move(callback));
}

KovaltoRequests::TaskRef
KovaltoRequests::CreateCheckInOrWatchAndEarnUser(std::string userID,
                                                 Callback<Networking::CreateCheckInOrWatchAndEarnUser> callback) {
    return SendRemote<Networking::CreateCheckInOrWatchAndEarnUser>("CreateCheckInOrWatchAndEarnUser",
                                                                   PlayerArgs(userID), std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::GetCheckIn(std::string userID, Callback<CheckIn> callback) {
    return SendRemote<CheckIn>("GetCheckInURL", PlayerArgs(userID), std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::SetCheckIn(std::string userID, int checkInDays, int currentDays,
                                                     Callback<Networking::SetCheckIn> callback) {
    auto args = PlayerArgs(userID);
    // Appended after the two player arguments: checkInDays 7 and currentDays 3 give player id,
    // GameCode, 7, 3.
    args.insert(args.end(), {checkInDays, currentDays});
    // SendRemote builds the URL before it creates the task, so the local list need not outlive
    // this call.
    return SendRemote<Networking::SetCheckIn>("SetCheckInURL", args, std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::GetBalanceCheckIn(std::string userID, Callback<BalanceCheckIn> callback) {
    return SendRemote<BalanceCheckIn>("GetBalanceCheckIn", PlayerArgs(userID), std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::WithdrawCheckIn(std::string userID, std::string name, std::string email,
                                                          KeyType keyType, std::string key, std::string phone,
                                                          float value, Callback<Networking::WithdrawCheckIn> callback) {
    auto args = PlayerArgs(userID);
    // The sent order differs from the parameter order: amount, key type and key come before name,
    // email and phone. A value of 12.5 becomes the third argument, 12.50.
    args.insert(args.end(), {Amount(value), Name(keyType), key, name, email, phone});
    return SendRemote<Networking::WithdrawCheckIn>("WithdrawCheckIn", args, std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::GetWatchAndEarn(std::string userID, Callback<WatchAndEarn> callback) {
    return SendRemote<WatchAndEarn>("GetWatchAndEarn", PlayerArgs(userID), std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::SetWatchAndEarnSeen(std::string userID,
                                                              Callback<Networking::SetWatchAndEarnSeen> callback) {
    return SendRemote<Networking::SetWatchAndEarnSeen>("SetWatchAndEarnSeen", PlayerArgs(userID), std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::RescueWatchAndEarn(std::string userID,
                                                             Callback<Networking::RescueWatchAndEarn> callback) {
    // Carries no amount, unlike WithdrawWatchAndEarn; only the two player arguments are sent.
    return SendRemote<Networking::RescueWatchAndEarn>("RescueWatchAndEarn", PlayerArgs(userID), std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::GetBalanceWatchAndEarn(std::string userID,
                                                                 Callback<BalanceWatchAndEarn> callback) {
    return SendRemote<BalanceWatchAndEarn>("GetBalanceWatchAndEarn", PlayerArgs(userID), std::move(callback));
}

KovaltoRequests::TaskRef KovaltoRequests::WithdrawWatchAndEarn(std::string userID, std::string name, std::string email,
                                                               KeyType keyType, std::string key, std::string phone,
                                                               float value,
                                                               Callback<Networking::WithdrawWatchAndEarn> callback) {
    auto args = PlayerArgs(userID);
    // Same order as WithdrawCheckIn but filled into its own template, so a reordering in one does
    // not carry over to the other.
    args.insert(args.end(), {Amount(value), Name(keyType), key, name, email, phone});
    return SendRemote<Networking::WithdrawWatchAndEarn>("WithdrawWatchAndEarn", args, std::move(callback));
}

} // namespace Kovalto::Networking
