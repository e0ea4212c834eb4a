/*
 * Creates the database object once at preload, publishes it through dbSchema and suspends until it
 * reports a connection. The reset hook is registered before publishing, so an engine reset can
 * clear dbSchema and a later run starts afresh.
 */
#include "src/database/DB_Controller.h"

#include "engine/Log.h"
#include "engine/Reset.h"
#include "src/core/OnPreloadAttribute.h"
#include "src/database/CloudDB.h"
#include "src/database/DatabaseStatics.h"

namespace Kovalto::DataBase {

std::shared_ptr<IDBSchema> DB_Controller::dbSchema;

engine::Event<>& DB_Controller::InicializeDatabase() {
    static engine::ResetStatic<engine::Event<>> e;
    return e.Get();
}

engine::Routine DB_Controller::Inicialize() {
    engine::Log::Info("Start data base connection...");
    if (dbSchema) co_return;
    EnsureDatabaseReset();
    auto db = std::make_shared<CloudDB>();
    dbSchema = db;
    db->Connection();
    // Handlers find dbSchema set, but the connection has not been awaited yet.
    InicializeDatabase().Invoke();
    co_await engine::WaitForSeconds(0.1);
    // Kept in a local: GCC 12 may destroy temporaries of a co_await operand twice.
    auto connected = engine::WaitUntil([db] { return db->IsConnection(); });
    co_await connected;
    engine::Log::Info("End data base connection...");
}

MIREL_PRELOAD(-100, "Kovalto.DataBase.DB_Controller", "Inicialize",
              [] { return DB_Controller::Inicialize(); });

} // namespace Kovalto::DataBase
