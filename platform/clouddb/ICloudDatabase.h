#pragma once
// The cloud database client the system talks to: a JSON tree addressed by "a/b/c" paths.
// Every completion and every listener call is delivered on the main thread through the engine's
// queue, never inside the call that started it. Local writes raise listener events before the
// server confirms them; writes made while offline wait in order and are sent when online again.
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

// What a read or a value listener receives.
struct DataResult {
    bool isSuccess = false;
    std::string error;            // empty on success
    bool exists = false;          // false when the node is missing (value is null)
    nlohmann::json value;         // the node, arrays converted as the hosted service does on read
    std::string rawJson = "null"; // the same value as JSON text, children in the service's order
    std::string path;             // normalized path of the node ("" is the root)
    std::string key;              // last segment of the path ("" for the root)
};

struct WriteResult {
    bool isSuccess = false;
    std::string error; // empty on success
};

using DataCallback = std::function<void(const DataResult&)>;
using WriteCallback = std::function<void(const WriteResult&)>;

class DatabaseReference;

class ICloudDatabase : public std::enable_shared_from_this<ICloudDatabase> {
public:
    virtual ~ICloudDatabase() = default;

    // Reads the node. Online: the server's current value (with this client's pending writes on
    // top). Offline: from the cache; a node never read nor written fails with a network error.
    virtual void GetValue(const std::string& path, DataCallback callback) = 0;
    // Replaces the node and its children; null deletes. Server values are resolved by the server.
    virtual void SetValue(const std::string& path, const nlohmann::json& value, WriteCallback callback) = 0;
    // As SetValue, from JSON text (a parse error is reported through the callback).
    virtual void SetRawJson(const std::string& path, const std::string& jsonText, WriteCallback callback) = 0;
    // Atomic multi-path update of relative paths under basePath: all entries apply or none.
    virtual void UpdateChildren(const std::string& basePath,
                                const std::map<std::string, nlohmann::json>& values,
                                WriteCallback callback) = 0;
    // A new child key (client-generated, chronologically increasing push id); no I/O.
    virtual std::string Push(const std::string& path) = 0;

    // Fires once at subscribe (from cache or server, null value when missing), then after each
    // change that actually changes the node. A listener cancelled by the server receives one
    // failed result and is removed. Returns an id for RemoveValueListener.
    virtual int AddValueListener(const std::string& path, DataCallback callback) = 0;
    virtual void RemoveValueListener(int id) = 0;

    virtual void GoOffline() = 0;
    virtual void GoOnline() = 0;
    // Keep the cache and the queue of unconfirmed writes on the device across restarts.
    virtual void SetPersistenceEnabled(bool enabled) = 0;

    DatabaseReference Root();
    DatabaseReference Reference(const std::string& path);

    // Server-value placeholders.
    static nlohmann::json ServerTimestamp() { return {{".sv", "timestamp"}}; }
    static nlohmann::json Increment(const nlohmann::json& n) { return {{".sv", {{"increment", n}}}}; }
};

// A node of a database by path. Holds the database weakly: on a closed database every operation
// reports the error "Database is closed." (still through the main-thread queue).
class DatabaseReference {
public:
    DatabaseReference() = default;
    DatabaseReference(std::weak_ptr<ICloudDatabase> db, std::string path);

    const std::string& Path() const { return _path; }
    std::string Key() const; // last segment, "" for the root
    DatabaseReference Child(const std::string& relativePath) const;
    DatabaseReference Parent() const; // the root's parent is the root
    DatabaseReference Push() const;   // child with a new push key
    bool IsValid() const { return !_db.expired(); }

    void GetValue(DataCallback callback) const;
    void SetValue(const nlohmann::json& value, WriteCallback callback = {}) const;
    void SetRawJson(const std::string& jsonText, WriteCallback callback = {}) const;
    void UpdateChildren(const std::map<std::string, nlohmann::json>& values,
                        WriteCallback callback = {}) const;
    int AddValueListener(DataCallback callback) const; // 0 on a closed database
    void RemoveValueListener(int id) const;

private:
    std::weak_ptr<ICloudDatabase> _db;
    std::string _path;
};

} // namespace platform
