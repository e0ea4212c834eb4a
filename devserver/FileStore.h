#pragma once
// The files route of the development server, "/files/BUCKET/PATH": what the cloud file storage
// hands out. A file comes from the server folder's files/ when it is there, else from the files
// shipped in content/files/ (the sample level pack). Paths are checked part by part, so no request
// leaves those folders. A failure can be staged for the next request of a path.
//
// Thread-safe: the HTTP server's threads serve while the console and tests stage failures.
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace httplib {
class Server;
}

namespace mirel::devserver {

class FileStore {
public:
    static constexpr const char* kRoute = "/files";

    // `folder`: the writable root (empty: none); `shipped`: the read-only root.
    explicit FileStore(std::string folder, std::string shipped = DefaultShippedFolder());
    static std::string DefaultShippedFolder();

    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream";
    };
    // `path` is what follows the route, e.g. "/mirel-levels/levels/LevelPack.json".
    Reply Get(std::string_view path);
    // The next GET of `path` answers `status` with a JSON error (once).
    void FailNext(const std::string& path, int status);
    // Writes or removes a file of the writable root; false (with the reason) when it cannot.
    bool Put(const std::string& path, const std::string& bytes, std::string* error = nullptr);
    bool Remove(const std::string& path, std::string* error = nullptr);

    // "/a/b.json" with every part of letters, digits, "-", "_" and "." (not "." or "..").
    static bool SafePath(std::string_view path);
    // Serves GET kRoute + "/..." from `store` on `http`.
    static void AddRoutes(httplib::Server& http, FileStore& store);

private:
    std::string _folder;
    std::string _shipped;
    std::mutex _mutex;
    std::map<std::string, int, std::less<>> _failures;
};

} // namespace mirel::devserver
