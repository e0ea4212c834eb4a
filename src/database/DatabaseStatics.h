#pragma once
// The signed-in state and the database access point are process-wide; this returns them all to
// their first-use state on engine reset.
namespace Kovalto::DataBase {

void EnsureDatabaseReset();

} // namespace Kovalto::DataBase
