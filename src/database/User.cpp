/*
 * Keeps the signed-in state in process-wide records: constructing a User already replaces the
 * current client and player, before SetUser makes that User current.
 */
#include "src/database/User.h"

#include "src/database/DatabaseStatics.h"

namespace Kovalto::DataBase {

std::shared_ptr<User> User::current;

User::User(std::shared_ptr<Client_Model> client, std::shared_ptr<Player> player) {
    Client_Model::SetClient_Model(std::move(client));
    Player::SetPlayer(std::move(player));
}

void User::SetUser(std::shared_ptr<User> user) {
    EnsureDatabaseReset();
    current = std::move(user);
    if (!current) {
        Client_Model::current.reset();
        Player::current.reset();
    }
}

CustomerParameters& User::GetCustomerParameters() {
    // Refreshed at each call from the player current now; without one, an id added earlier stays.
    if (Player::current) AddCustomerParameter("id", Player::current->id);
    return _customerParameters;
}

} // namespace Kovalto::DataBase
