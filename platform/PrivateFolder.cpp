/*
 * Creates folders and limits their permissions to the owner, either for a whole existing tree or
 * just for the folders newly made.
 */
#include "platform/PrivateFolder.h"

#include <filesystem>
#include <sys/stat.h>

namespace platform {
namespace fs = std::filesystem;

namespace {
void Tighten(const fs::path& path, bool folder) {
    // The error is dropped, so one entry that cannot be changed does not stop the others from
    // being tightened.
    std::error_code ec;
    fs::permissions(path, folder ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace, ec);
}
} // namespace

bool PrivateFolder::Make(const std::string& dir, std::string* error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        if (error) *error = "Cannot create the folder " + dir + (ec ? ": " + ec.message() : "");
        return false;
    }
    Tighten(dir, true);
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // symlink_status describes the link itself, so a link matches neither branch below and its
        // target keeps its permissions.
        auto status = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_directory(status))
            Tighten(it->path(), true);
        else if (fs::is_regular_file(status))
            Tighten(it->path(), false);
    }
    return true;
}

bool PrivateFolder::Create(const std::string& dir, std::error_code& ec) {
    fs::path missing = dir, top;
    // Climbs to the first existing parent, leaving top at the highest missing folder. For /a/b/c
    // with only /a present, top becomes /a/b, and the loop below tightens c, then b, but not /a.
    while (!missing.empty() && !fs::exists(missing, ec)) {
        top = missing;
        missing = missing.parent_path();
    }
    fs::create_directories(dir, ec);
    if (ec) return false;
    // Every folder from the first missing one down to dir.
    for (fs::path p = dir; !top.empty(); p = p.parent_path()) {
        Tighten(p, true);
        if (p == top || p.empty()) break;
    }
    return true;
}

void PrivateFolder::RestrictNewFiles() {
    ::umask(077);
}

} // namespace platform
