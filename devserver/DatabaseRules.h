#pragma once
// Who may read and write what in the database served over HTTP: a signed-in user reads and writes
// under its own records, reads the shared tables the client looks things up in, and nothing else.
#include "platform/clouddb/DbPath.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace mirel::devserver {

enum class DbAccess { Read, Write };

// `stored` reads the node as the server holds it (for the rules that look at it); the value is
// what a write puts at `path` (null for reads and deletes).
bool DbAllowed(const std::string& uid, const platform::DbPath& path, DbAccess access,
               const nlohmann::json& value = nullptr,
               const std::function<nlohmann::json(const platform::DbPath&)>& stored = {});

} // namespace mirel::devserver
