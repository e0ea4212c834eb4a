/*
 * Turns backend JSON into plain structs: each Read hands a member name and its destination to
 * JsonObject::Field. Replies deriving from BaseRequest read the shared outcome flag first through
 * the base Read, then their own members. Records without that flag, such as Campaign, Award or
 * Transaction, are elements that fill the vectors of a larger reply. Nothing here compares one
 * field with another, so consistency between them is left to the caller.
 */
#pragma once
// The maker's backend reply records: JSON objects whose members are the field names below.
// Grouped in one file because each is a handful of fields read the same way.
#include "engine/text/DateTime.h"
#include "src/backend/JsonReader.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kovalto::Networking {

enum class KeyType { CPF_CNPJ = 0, Email = 1, PhoneNumber = 2, RandomKey = 3 };
// The strings stand in enumerator order, matching values 0 to 3. An enumerator added above needs
// its name added here at the same position.
MIREL_ENUM_NAMES(KeyType, "CPF_CNPJ", "Email", "PhoneNumber", "RandomKey")

enum class Status { already_exchanged = 0, not_exchanged = 1, check_failed = 2 };
MIREL_ENUM_NAMES(Status, "already_exchanged", "not_exchanged", "check_failed")

enum class StatusInvited { no_invite_code = 0, no_pix_data = 1, all_data_sent = 2, old_indication = 3 };
MIREL_ENUM_NAMES(StatusInvited, "no_invite_code", "no_pix_data", "all_data_sent", "old_indication")

// Travels as its number.
enum class AwardType { Nothing = 0, Money = 1 };

// Common head of most replies. The flag starts false, so a record that was never read counts as
// unsuccessful.
struct BaseRequest {
    bool success = false;
    // Not virtual: a derived Read hides this one instead of overriding it. Reading through a
    // BaseRequest reference would fill success alone, so call Read on the concrete type; each
    // derived Read must call this one or success keeps its default.
    void Read(const JsonObject& o) { o.Field("success", success); }
};

struct ConfirmEmail : BaseRequest {
    // A single string here, whereas ExtractPoints and DailyChallenges hold a list under the same
    // key.
    std::string data;
    void Read(const JsonObject& o) {
        BaseRequest::Read(o);
        o.Field("data", data);
    }
};

struct Campaign {
    int id = 0;
    std::string title;
    std::string description;
    std::string path_img;
    std::string link;
    int points = 0;
    bool postback = false;
    void Read(const JsonObject& o) {
        o.Field("id", id);
        o.Field("title", title);
        o.Field("description", description);
        o.Field("path_img", path_img);
        o.Field("link", link);
        o.Field("points", points);
        o.Field("postback", postback);
    }
};

struct OfferWall : BaseRequest {
    // An empty list alone does not tell a reply without campaigns from a record that was never
    // filled; look at success as well.
    std::vector<Campaign> campaigns;
    void Read(const JsonObject& o) {
        BaseRequest::Read(o);
        o.Field("campaigns", campaigns);
    }
};

struct DataExtract {
    std::string date;
    std::string description;
    int points = 0;
    void Read(const JsonObject& o) {
        o.Field("date", date);
        o.Field("description", description);
        o.Field("points", points);
    }
};

struct ExtractPoints : BaseRequest {
    std::vector<DataExtract> data;
    void Read(const JsonObject& o) {
        BaseRequest::Read(o);
        o.Field("data", data);
    }
};

// A reply in its own right, with one challenge placed beside success. DailyChallengeData below is
// instead an element of a list and names its identifier id, not reference_id, so the two cannot be
// read from the same JSON.
struct ChallengeData : BaseRequest {
    int reference_id = 0;
    std::string title;
    std::string description;
    int points = 0;
    std::string url;
    void Read(const JsonObject& o) {
        BaseRequest::Read(o);
        o.Field("reference_id", reference_id);
        o.Field("title", title);
        o.Field("description", description);
        o.Field("points", points);
        o.Field("url", url);
    }
};

struct DailyChallengeData {
    int id = 0;
    int order = 0;
    std::string url;
    std::string title;
    std::string description;
    int points = 0;
    std::string country;
    // Kept as the text received; reading the record does not parse it, so a malformed date shows
    // up only in GetCreatedAt.
    std::string created_at;
    void Read(const JsonObject& o) {
        o.Field("id", id);
        o.Field("order", order);
        o.Field("url", url);
        o.Field("title", title);
        o.Field("description", description);
        o.Field("points", points);
        o.Field("country", country);
        o.Field("created_at", created_at);
    }
    // Parses the text again on each call, so keep the result when comparing many entries. An
    // unreadable date gives an empty optional, which must be tested before use.
    std::optional<engine::DateTime> GetCreatedAt() const { return engine::DateTime::Parse(created_at); }
};

struct DailyChallenges : BaseRequest {
    std::vector<DailyChallengeData> data;
    void Read(const JsonObject& o) {
        BaseRequest::Read(o);
        o.Field("data", data);
    }
};

struct ResultGenerateInviteCode : BaseRequest {
    std::string code;
    void Read(const JsonObject& o) {
        BaseRequest::Read(o);
        o.Field("code", code);
    }
};

// Reads the same three keys as PixData but holds the amount as a float, which keeps about seven
// significant digits: 1234567.89 is stored as 1234567.875.
struct Transaction {
    std::string created_at;
    float transferred_money = 0;
    std::string status;
    void Read(const JsonObject& o) {
        o.Field("created_at", created_at);
        o.Field("transferred_money", transferred_money);
        o.Field("status", status);
    }
};

// Declares its own success instead of deriving from BaseRequest, as StatusInserCode and
// ResultTradePoints also do. Code written against BaseRequest therefore does not accept these
// three.
struct MemberGetMemberStatus {
    bool success = false;
    bool available_withdrawal = false;
    int indications = 0;
    int exchanged_indications = 0;
    float withdrawal_value = 0;
    std::vector<Transaction> indications_pix;
    void Read(const JsonObject& o) {
        o.Field("success", success);
        o.Field("available_withdrawal", available_withdrawal);
        o.Field("indications", indications);
        o.Field("exchanged_indications", exchanged_indications);
        o.Field("withdrawal_value", withdrawal_value);
        o.Field("indications_pix", indications_pix);
    }
};

struct PixData {
    std::string created_at;
    // A double, unlike the float in Transaction, so cents survive in large amounts too.
    double transferred_money = 0;
    std::string status;
    void Read(const JsonObject& o) {
        o.Field("created_at", created_at);
        o.Field("transferred_money", transferred_money);
        o.Field("status", status);
    }
};

struct StatusInserCode {
    bool success = false;
    // Before reading, this already holds a meaningful value, no_invite_code; it says something
    // about the user only once a reply has been read.
    StatusInvited status = StatusInvited::no_invite_code;
    std::vector<PixData> data;
    void Read(const JsonObject& o) {
        o.Field("success", success);
        o.Field("status", status);
        o.Field("data", data);
    }
};

struct ResultTradePoints {
    bool success = false;
    int points = 0;
    void Read(const JsonObject& o) {
        o.Field("success", success);
        o.Field("points", points);
    }
};

struct StatusProduct : BaseRequest {
    // The initial value is the enumerator 0, already_exchanged, not a neutral one. Check success
    // before acting on it, or an unread record looks like a product already exchanged.
    Kovalto::Networking::Status status = Kovalto::Networking::Status::already_exchanged;
    void Read(const JsonObject& o) {
        BaseRequest::Read(o);
        o.Field("status", status);
    }
};

struct ResultVerifyUserPoints : BaseRequest {
    int points = 0;
    int last_level = 0;
    void Read(const JsonObject& o) {
        BaseRequest::Read(o);
        o.Field("points", points);
        o.Field("last_level", last_level);
    }
};

struct ResultPointsGain : BaseRequest {
    int points = 0;
    void Read(const JsonObject& o) {
        BaseRequest::Read(o);
        o.Field("points", points);
    }
};

// Its three members also appear in WatchAndEarn under the same keys and types, so a balance reply
// can refresh those values one for one.
struct BalanceWatchAndEarn : BaseRequest {
    float rewardsBalance = 0;
    bool canWithdraw = false;
    float minRescueValue = 0;
    void Read(const JsonObject& o) {
        BaseRequest::Read(o);
        o.Field("rewardsBalance", rewardsBalance);
        o.Field("canWithdraw", canWithdraw);
        o.Field("minRescueValue", minRescueValue);
    }
};

struct WatchAndEarn : BaseRequest {
    int quantityMax = 0;
    int quantityUser = 0;
    float rewardsBalance = 0;
    bool canRescue = false;
    float value = 0;
    bool alreadyRescued = false;
    bool canWithdraw = false;
    float minRescueValue = 0;
    void Read(const JsonObject& o) {
        BaseRequest::Read(o);
        o.Field("quantityMax", quantityMax);
        o.Field("quantityUser", quantityUser);
        o.Field("rewardsBalance", rewardsBalance);
        o.Field("canRescue", canRescue);
        o.Field("value", value);
        o.Field("alreadyRescued", alreadyRescued);
        o.Field("canWithdraw", canWithdraw);
        o.Field("minRescueValue", minRescueValue);
    }
};

// Repeats canRescue, rewardsBalance, canWithdraw and minRescueValue from WatchAndEarn but not the
// quantities, so a caller holding a WatchAndEarn cannot take quantityUser from this reply.
struct SetWatchAndEarnSeen : BaseRequest {
    bool canRescue = false;
    float rewardsBalance = 0;
    std::string status;
    bool canWithdraw = false;
    float minRescueValue = 0;
    void Read(const JsonObject& o) {
        BaseRequest::Read(o);
        o.Field("canRescue", canRescue);
        o.Field("rewardsBalance", rewardsBalance);
        o.Field("status", status);
        o.Field("canWithdraw", canWithdraw);
        o.Field("minRescueValue", minRescueValue);
    }
};

struct RescueWatchAndEarn : BaseRequest {
    std::string status;
    bool canRescueAgain = false;
    void Read(const JsonObject& o) {
        BaseRequest::Read(o);
        o.Field("status", status);
        o.Field("canRescueAgain", canRescueAgain);
    }
};

struct WithdrawWatchAndEarn : BaseRequest {
    std::string status;
    void Read(const JsonObject& o) {
        BaseRequest::Read(o);
        o.Field("status", status);
    }
};

// Same members as WithdrawWatchAndEarn, yet a separate type, so overloads and templates can tell
// the two replies apart and either can gain a field alone.
struct WithdrawCheckIn : BaseRequest {
    std::string status;
    void Read(const JsonObject& o) {
        BaseRequest::Read(o);
        o.Field("status", status);
    }
};

struct CreateCheckInOrWatchAndEarnUser : BaseRequest {
    std::string status;
    void Read(const JsonObject& o) {
        BaseRequest::Read(o);
        o.Field("status", status);
    }
};

struct BalanceCheckIn : BaseRequest {
    float balance = 0;
    void Read(const JsonObject& o) {
        BaseRequest::Read(o);
        o.Field("balance", balance);
    }
};

struct Award {
    // Read from a number: 1 becomes Money and 0 Nothing. Value is read whichever kind it is, so
    // test the kind before using the amount.
    AwardType award = AwardType::Nothing;
    float value = 0;
    void Read(const JsonObject& o) {
        o.Field("award", award);
        o.Field("value", value);
    }
};

struct CheckIn : BaseRequest {
    // Nothing here ties the length of this list to checkInDays, or currentDay to a position in it.
    // Check the range before using currentDay as an index.
    std::vector<Award> awards;
    bool checkInDoneToday = false;
    int currentDay = 0;
    int checkInDays = 0;
    float accumulatedCheckInMoney = 0;
    bool canWithdraw = false;
    float minRescueValue = 0;
    void Read(const JsonObject& o) {
        BaseRequest::Read(o);
        o.Field("awards", awards);
        o.Field("checkInDoneToday", checkInDoneToday);
        o.Field("currentDay", currentDay);
        o.Field("checkInDays", checkInDays);
        o.Field("accumulatedCheckInMoney", accumulatedCheckInMoney);
        o.Field("canWithdraw", canWithdraw);
        o.Field("minRescueValue", minRescueValue);
    }
};

// Carries the updated money and withdrawal fields of CheckIn, but not awards, currentDay or
// checkInDoneToday; those have to come from a CheckIn reply.
struct SetCheckIn : BaseRequest {
    std::string status;
    float accumulatedCheckInMoney = 0;
    bool canWithdraw = false;
    float minRescueValue = 0;
    void Read(const JsonObject& o) {
        BaseRequest::Read(o);
        o.Field("status", status);
        o.Field("accumulatedCheckInMoney", accumulatedCheckInMoney);
        o.Field("canWithdraw", canWithdraw);
        o.Field("minRescueValue", minRescueValue);
    }
};

} // namespace Kovalto::Networking
