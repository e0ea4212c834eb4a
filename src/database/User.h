#pragma once
// The signed-in state: User::current with the current client and player records. Never stored.
#include "src/database/Client_Model.h"
#include "src/database/Player.h"
#include "src/events/CustomerParameter.h"

#include <memory>

namespace Kovalto::DataBase {

class User : public CustomerParameter {
public:
    // Makes the two records Client_Model::current and Player::current.
    User(std::shared_ptr<Client_Model> client, std::shared_ptr<Player> player);

    static std::shared_ptr<User> current;
    static bool isLogin() { return current != nullptr; }
    static bool isLoginAnonymous() { return current && current->isAnonymous(); }
    // Null also clears the current client and player.
    static void SetUser(std::shared_ptr<User> user);

    bool isAnonymous() const { return _isAnonymous; }
    User& SetIsAnonymous(bool value) {
        _isAnonymous = value;
        return *this;
    }
    // The process-wide records, not per object.
    static std::shared_ptr<Client_Model> clientModel() { return Client_Model::current; }
    static void clientModel(std::shared_ptr<Client_Model> c) { Client_Model::SetClient_Model(std::move(c)); }
    static std::shared_ptr<Player> player() { return Player::current; }
    static void player(std::shared_ptr<Player> p) { Player::SetPlayer(std::move(p)); }

    CustomerParameters& GetCustomerParameters() override;

private:
    bool _isAnonymous = false;
};

} // namespace Kovalto::DataBase
