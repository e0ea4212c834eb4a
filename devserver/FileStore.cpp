/*
 * Serves files from two folders, a writable one that shadows a shipped one, and turns each failure
 * into a JSON error reply. A request enters through the route that AddRoutes registers and goes to
 * Get, which checks the path, consumes a staged failure if there is one, then reads from disk. Put
 * and Remove change only the writable folder and apply the same SafePath check. The mutex guards
 * the staged failures, not the files.
 */
#include "devserver/FileStore.h"

#include "mirel/BuildPaths.h"

#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace mirel::devserver {
namespace {

constexpr const char* kJson = "application/json; charset=utf-8";

FileStore::Reply Error(int status, const std::string& message) {
    nlohmann::json body = {{"success", false}, {"error", message}};
    return {status, body.dump(), kJson};
}

// The error_code overload makes a missing path or a directory a plain false instead of an
// exception. `out` is untouched on false, so Get can try the next folder with the same string.
bool ReadFile(const fs::path& path, std::string& out) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

FileStore::FileStore(std::string folder, std::string shipped)
    : _folder(std::move(folder)), _shipped(std::move(shipped)) {}

std::string FileStore::DefaultShippedFolder() {
    return std::string(MIREL_SOURCE_DIR) + "/content/files";
}

// Cuts off one part per pass: "/a/b.json" checks "a", then "b.json", and returns true at the last.
// "/a/" and "/a//b" fail on their empty part, and "/" alone fails the length test.
bool FileStore::SafePath(std::string_view path) {
    if (path.size() < 2 || path.front() != '/') return false;
    path.remove_prefix(1);
    while (true) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_' || c == '.'))
                return false;
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

FileStore::Reply FileStore::Get(std::string_view path) {
    if (!SafePath(path)) return Error(400, "bad file path");
    {
        std::lock_guard lock(_mutex);
        // Erased as it is used, so the next request reads the disk again. A staged failure wins
        // even when the file exists.
        if (auto it = _failures.find(path); it != _failures.end()) {
            int status = it->second;
            _failures.erase(it);
            return Error(status, "staged failure");
        }
    }
    std::string rel(path.substr(1));
    Reply reply;
    if ((!_folder.empty() && ReadFile(fs::path(_folder) / rel, reply.body)) ||
        (!_shipped.empty() && ReadFile(fs::path(_shipped) / rel, reply.body))) {
        if (rel.ends_with(".json")) reply.contentType = kJson;
        return reply;
    }
    return Error(404, "no file " + std::string(path));
}

void FileStore::FailNext(const std::string& path, int status) {
    std::lock_guard lock(_mutex);
    _failures[path] = status;
}

bool FileStore::Put(const std::string& path, const std::string& bytes, std::string* error) {
    if (_folder.empty() || !SafePath(path)) {
        if (error) *error = _folder.empty() ? "no writable files folder" : "bad file path " + path;
        return false;
    }
    fs::path target = fs::path(_folder) / path.substr(1);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // Written beside the target and then renamed over it, so a concurrent Get sees the old file or
    // the new one, not half of one.
    fs::path temp = target;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << bytes;
        // Flushing brings out write errors before the rename; a folder that could not be created
        // also shows up here, because the stream never opened.
        if (!out.flush()) {
            if (error) *error = "cannot write " + temp.string();
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec && error) *error = ec.message();
    return !ec;
}

bool FileStore::Remove(const std::string& path, std::string* error) {
    if (_folder.empty() || !SafePath(path)) {
        if (error) *error = "bad file path " + path;
        return false;
    }
    std::error_code ec;
    fs::remove(fs::path(_folder) / path.substr(1), ec);
    if (ec && error) *error = ec.message();
    // Removing a file that does not exist sets no error, so it counts as success.
    return !ec;
}

void FileStore::AddRoutes(httplib::Server& http, FileStore& store) {
    // The handler keeps a reference, so `store` must outlive the server's handling of requests.
    // The captured group includes the leading slash that SafePath requires.
    http.Get(std::string(kRoute) + R"((/.*))", [&store](const httplib::Request& req, httplib::Response& res) {
        auto reply = store.Get(req.matches[1].str());
        res.status = reply.status;
        res.set_content(reply.body, reply.contentType);
    });
}

} // namespace mirel::devserver
