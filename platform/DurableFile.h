#pragma once
// Whole-file reads and crash-safe replacement (temp file, sync, rename, sync the folder), for the
// embedded services' files.
#include <string>

namespace platform {

class DurableFile {
public:
    static bool Read(const std::string& path, std::string& out, std::string* error);
    // After a crash at any moment the file holds either the old or the new content. Without
    // `sync` that holds for a crash of the process, with it for a power cut as well.
    static bool WriteAtomic(const std::string& path, const std::string& content, std::string* error,
                            int mode = 0600, bool sync = true);
    // WriteAtomic in its two steps: the temporary file (<path>.tmp, synced when asked), then the
    // rename over `path` (and the folder's sync). A crash between them leaves the old file.
    static bool WriteTemp(const std::string& path, const std::string& content, std::string* error,
                          int mode = 0600, bool sync = true);
    static bool Commit(const std::string& path, std::string* error, bool sync = true);
    static void SyncDir(const std::string& dir);
};

} // namespace platform
