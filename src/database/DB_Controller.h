#pragma once
// The process's database access point, created by the start-up preload (order -100), which waits
// until the connection has settled, with or without a signed-in user.
#include "engine/Event.h"
#include "engine/Routine.h"
#include "src/database/IDBSchema.h"

#include <memory>

namespace Kovalto::DataBase {

class DB_Controller {
public:
    static std::shared_ptr<IDBSchema> dbSchema;
    // Raised once, right after dbSchema is created.
    static engine::Event<>& InicializeDatabase();
    static engine::Routine Inicialize();
};

} // namespace Kovalto::DataBase
