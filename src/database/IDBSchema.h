#pragma once
// The one way into the cloud database and the sign-in service: no other code builds database
// paths. Every callback may be null; otherwise it is called exactly once, on the main thread.
#include "src/core/ObserverEventListening.h"
#include "src/database/ChangeValueEvent.h"
#include "src/database/ExtractPoints.h"
#include "src/database/IDBSchemaBase.h"
#include "src/database/ServerResult.h"

#include <memory>
#include <string>

namespace Kovalto::DataBase {

class Client_Model;
class Player;
class User;

using UserCallback = ResultCallbackOf<std::shared_ptr<User>>;
using ExtractPointsCallback = ResultCallbackOf<std::shared_ptr<ExtractPoints>>;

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
    virtual void ListenCientInfo(const std::string& id, const std::string& key,
                                 const ChangeValueEvent& handler, bool unsubscribe) = 0;
};

} // namespace Kovalto::DataBase
