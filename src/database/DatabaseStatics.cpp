/*
 * Registers one reset hook that drops the signed-in objects and the schema, then clears its own
 * flag so a later call registers again.
 */
#include "src/database/DatabaseStatics.h"

#include "engine/Reset.h"
#include "src/database/DB_Controller.h"
#include "src/database/User.h"

namespace Kovalto::DataBase {

void EnsureDatabaseReset() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    engine::ResetHooks::Add([] {
        User::current.reset();
        Client_Model::current.reset();
        Player::current.reset();
        DB_Controller::dbSchema.reset();
        hooked = false;
    });
}

} // namespace Kovalto::DataBase
