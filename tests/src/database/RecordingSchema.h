/*
 * Implements IDBSchema in memory: methods that would write to or query the database mostly append
 * a Call to one list, which tests then read to see what was requested and in which order. No
 * method invokes the callback it receives, so code that waits for a result does not continue past
 * the request. The methods that only compute paths return their map without recording it; those
 * paths show up in the list once the caller hands them to UpdatePaths. Tests clear the list to
 * separate the setup from the step they check.
 */
#pragma once
// A stand-in database access point that records what the records ask it to write.
#include "src/database/CloudDB.h"
#include "src/database/IDBSchema.h"
#include "src/database/Player.h"

#include <string>
#include <vector>

namespace mirel::test {

class RecordingSchema : public Kovalto::DataBase::IDBSchema {
public:
    // The meaning of key depends on op: a field name, a gain key, a level number, an invite code
    // or an email. Parts that do not apply stay empty, and value is null when there is nothing to
    // compare.
    struct Call {
        std::string op, id, key;
        nlohmann::json value;
    };
    // Holds the calls in the order they were made. Clearing it invalidates references taken to its
    // elements.
    std::vector<Call> calls;
    // Members rather than temporaries, because OnLogin and OnLogout hand out references to them.
    // Nothing in this class raises them; a test can do so itself.
    Kovalto::ObserverEventListening login, logout;

    // Reports a connection from the start, so Connection has nothing to do.
    bool IsConnection() const override { return true; }
    void Connection() override {}
    Kovalto::ObserverEventListening& OnLogin() override { return login; }
    Kovalto::ObserverEventListening& OnLogout() override { return logout; }
    void CreateUser(std::shared_ptr<Kovalto::DataBase::Client_Model>,
                    std::shared_ptr<Kovalto::DataBase::Player>, Kovalto::DataBase::ResultCallback) override {
        // Only the fact of the call is kept; the client and player passed in are dropped.
        calls.push_back({"CreateUser", "", "", nullptr});
    }
    void LoginAnonymous(Kovalto::DataBase::UserCallback) override {}
    void Logout() override { calls.push_back({"Logout", "", "", nullptr}); }
    // Neither this nor GetExtractPoints or LoginAnonymous leaves a trace in calls, so a test
    // cannot assert on them through the list.
    void GetUser(const std::string&, Kovalto::DataBase::UserCallback) override {}
    void GetExtractPoints(const std::string&, Kovalto::DataBase::ExtractPointsCallback) override {}
    void UpdatePlayerinfo(const std::string& id, const std::string& key, const nlohmann::json& value,
                          Kovalto::DataBase::ResultCallback) override {
        calls.push_back({"UpdatePlayerinfo", id, key, value});
    }
    void UpdateUserinfo(const std::string& id, const std::string& key, const nlohmann::json& value,
                        Kovalto::DataBase::ResultCallback) override {
        calls.push_back({"UpdateUserinfo", id, key, value});
    }
    void UpdateExtractPoints(const std::string& id, const std::string& type_gain,
                             const Kovalto::DataBase::ExtractData& e,
                             Kovalto::DataBase::ResultCallback) override {
        // Keeps the points alone. A test that needs the date or description of an entry has to
        // look at an UpdatePaths call instead.
        calls.push_back({"UpdateExtractPoints", id, type_gain, e.point_received});
    }
    void UpdateLevelStars(const std::string& id, int level, int stars,
                          Kovalto::DataBase::ResultCallback) override {
        // The level becomes text to fit key: level 3 with 2 stars is recorded as key "3" and value
        // 2.
        calls.push_back({"UpdateLevelStars", id, std::to_string(level), stars});
    }
    // The real paths, so tests see what one booking sends.
    std::map<std::string, nlohmann::json> PointsBookingWrites(const std::string& id, const std::string& type_gain,
                                                              const Kovalto::DataBase::ExtractData& e,
                                                              int total) override {
        // Uses the real path builder on a temporary CloudDB, so a change to the database layout
        // shows up in the tests without a second copy of the paths here.
        return Kovalto::DataBase::CloudDB().PointsBookingWrites(id, type_gain, e, total);
    }
    void UpdatePaths(std::map<std::string, nlohmann::json> values, Kovalto::DataBase::ResultCallback) override {
        // The map turns into a JSON object with one member per path, so tests can index value by
        // full path, and its size is the number of nodes written.
        calls.push_back({"UpdatePaths", "", "", values});
    }
    void GeneratedInviteCode(const std::string& id, Kovalto::DataBase::StringResultCallback) override {
        calls.push_back({"GeneratedInviteCode", id, "", nullptr});
    }
    void InsertInviteCodes(const Kovalto::DataBase::Player& p, const std::string& code,
                           Kovalto::DataBase::ResultCallback) override;
    void UpdateIsInvitedPlayerInfo(const std::string& id, bool is_invited, const std::string& code,
                                   Kovalto::DataBase::ResultCallback) override {
        // The code goes into key and the flag into value, the same split IncrementInvitesCount
        // uses for its code and count.
        calls.push_back({"UpdateIsInvitedPlayerInfo", id, code, is_invited});
    }
    void IncrementInvitesCount(const std::string& id, int count, const std::string& code,
                               Kovalto::DataBase::ResultCallback) override {
        calls.push_back({"IncrementInvitesCount", id, code, count});
    }
    void GetIndicationStatus(const Kovalto::DataBase::Player& p,
                             Kovalto::DataBase::IndicationStatusCallback) override;
    void FixInviteCode(const Kovalto::DataBase::Player& p, Kovalto::DataBase::ResultCallback) override;
    void PixRequestByIndication(const std::string& id, Kovalto::Networking::PixUser u,
                                Kovalto::DataBase::ResultCallback) override {
        // The request is stored in the JSON form CloudDB gives it, so tests compare what would be
        // sent rather than the struct.
        calls.push_back({"PixRequestByIndication", id, "", Kovalto::DataBase::CloudDB::PixRequestJson(u)});
    }
    void PixRequestForTradePoints(const std::string& id, Kovalto::Networking::PixUser u,
                                  Kovalto::DataBase::ResultCallback) override {
        calls.push_back({"PixRequestForTradePoints", id, "", Kovalto::DataBase::CloudDB::PixRequestJson(u)});
    }
    void PixRequestByIndication(const std::string& id, Kovalto::Networking::PixUser u, const std::string& code,
                                int redeemed, Kovalto::DataBase::ResultCallback) override {
        // Shares its op name with the shorter overload. The two are told apart by value, which
        // here wraps the request together with the redeemed count, and by a key that carries the
        // code.
        calls.push_back({"PixRequestByIndication", id, code,
                         {{"request", Kovalto::DataBase::CloudDB::PixRequestJson(u)}, {"redeemed", redeemed}}});
    }
    std::map<std::string, nlohmann::json> PixRequestForTradePointsWrites(const std::string& id,
                                                                         Kovalto::Networking::PixUser u) override {
        // The last path element is fixed, so a test can name the full path in advance: id "uid"
        // gives "pix_for_trade_points/uid/-recorded". Two requests for one id therefore yield the
        // same path.
        return {{"pix_for_trade_points/" + id + "/-recorded", Kovalto::DataBase::CloudDB::PixRequestJson(u)}};
    }
    void ListenCientInfo(const std::string& id, const std::string& key,
                         const Kovalto::DataBase::ChangeValueEvent&, bool unsubscribe) override {
        // The value is the unsubscribe flag, which distinguishes starting to listen from stopping.
        // The event is not kept, so no change is ever delivered through it.
        calls.push_back({"ListenCientInfo", id, key, unsubscribe});
    }
    void Login(const std::string& email, const std::string&, Kovalto::DataBase::UserCallback) override {
        // The email takes the key slot and id stays empty; the second string is left out of the
        // record.
        calls.push_back({"Login", "", email, nullptr});
    }
    void Register(std::shared_ptr<Kovalto::DataBase::Client_Model>, bool, const std::string&, const std::string&,
                  Kovalto::DataBase::ResultCallback) override {
        calls.push_back({"Register", "", "", nullptr});
    }
    void ForgetPassword(const std::string& email, Kovalto::DataBase::ResultCallback) override {
        calls.push_back({"ForgetPassword", "", email, nullptr});
    }
    void ChangePassword(const std::string& email, const std::string&, const std::string&,
                        Kovalto::DataBase::ResultCallback) override {
        // As in Login, only the email is recorded, not the other two strings.
        calls.push_back({"ChangePassword", "", email, nullptr});
    }
};

// Defined outside the class in a header, so inline is required: without it, two source files
// including this header would define the function twice and fail to link.
inline void RecordingSchema::InsertInviteCodes(const Kovalto::DataBase::Player& p, const std::string& code,
                                               Kovalto::DataBase::ResultCallback) {
    calls.push_back({"InsertInviteCodes", p.id, code, nullptr});
}
inline void RecordingSchema::GetIndicationStatus(const Kovalto::DataBase::Player& p,
                                                 Kovalto::DataBase::IndicationStatusCallback) {
    // The player is reduced to its id and invited_code, so later changes to the Player do not
    // alter what was recorded.
    calls.push_back({"GetIndicationStatus", p.id, p.invited_code, nullptr});
}
inline void RecordingSchema::FixInviteCode(const Kovalto::DataBase::Player& p, Kovalto::DataBase::ResultCallback) {
    calls.push_back({"FixInviteCode", p.id, p.invited_code, nullptr});
}

} // namespace mirel::test
