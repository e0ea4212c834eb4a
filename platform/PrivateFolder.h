#pragma once
// The data and server folders hold sessions, ledgers and personal data: only their owner may read
// them (folders 0700, files 0600).
#include <string>
#include <system_error>

namespace platform {

class PrivateFolder {
public:
    // Creates the folder when missing and makes it and everything under it private; folders and
    // files that an earlier version left readable by others are tightened. Symbolic links are not
    // followed. False with an error when the folder cannot be created.
    static bool Make(const std::string& dir, std::string* error = nullptr);
    // create_directories, with the folders it creates private (no walk of what is inside).
    static bool Create(const std::string& dir, std::error_code& ec);
    // New files and folders of this process are private from here on (the process's umask).
    static void RestrictNewFiles();
};

} // namespace platform
