#pragma once
// A stand-in database access point that records what the records ask it to write.
#include "src/database/IDBSchema.h"

#include <string>
#include <vector>

namespace mirel::test {

class RecordingSchema : public Kovalto::DataBase::IDBSchema {
public:
    struct Call {
        std::string op, id, key;
        nlohmann::json value;
    };
    std::vector<Call> calls;
    Kovalto::ObserverEventListening login, logout;

    bool IsConnection() const override { return true; }
    void Connection() override {}
    Kovalto::ObserverEventListening& OnLogin() override { return login; }
    Kovalto::ObserverEventListening& OnLogout() override { return logout; }
    void CreateUser(std::shared_ptr<Kovalto::DataBase::Client_Model>,
                    std::shared_ptr<Kovalto::DataBase::Player>, Kovalto::DataBase::ResultCallback) override {
        calls.push_back({"CreateUser", "", "", nullptr});
    }
    void LoginAnonymous(Kovalto::DataBase::UserCallback) override {}
    void Logout() override { calls.push_back({"Logout", "", "", nullptr}); }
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
        calls.push_back({"UpdateExtractPoints", id, type_gain, e.point_received});
    }
    void UpdateLevelStars(const std::string& id, int level, int stars,
                          Kovalto::DataBase::ResultCallback) override {
        calls.push_back({"UpdateLevelStars", id, std::to_string(level), stars});
    }
    void ListenCientInfo(const std::string& id, const std::string& key,
                         const Kovalto::DataBase::ChangeValueEvent&, bool unsubscribe) override {
        calls.push_back({"ListenCientInfo", id, key, unsubscribe});
    }
};

} // namespace mirel::test
