/*
 * Turns slash-separated path text into lightweight handles that hold only a weak pointer to the
 * database and a cleaned path. Navigation works on the text alone; reads, writes and listeners
 * lock the pointer and forward to the database with that path. Once the database is gone, reads
 * and writes answer with an error through the main thread's queue, so a handle may outlive its
 * database.
 */
#include "platform/clouddb/ICloudDatabase.h"

#include "engine/MainThread.h"

namespace platform {
namespace {
const char* kClosed = "Database is closed.";

// Appends the non-empty segments of rel to base, so Join("x", "/a//b/") gives "x/a/b". Keys are
// not validated here. base is copied as it stands and must already be clean.
std::string Join(const std::string& base, const std::string& rel) {
    std::string out = base;
    size_t i = 0;
    while (i <= rel.size()) {
        size_t j = rel.find('/', i);
        if (j == std::string::npos) j = rel.size();
        if (j > i) {
            if (!out.empty()) out += '/';
            out.append(rel, i, j - i);
        }
        i = j + 1;
    }
    return out;
}
} // namespace

DatabaseReference ICloudDatabase::Root() {
    return DatabaseReference(weak_from_this(), "");
}
DatabaseReference ICloudDatabase::Reference(const std::string& path) {
    return Root().Child(path);
}

// Cleaning the path here lets Key() and Parent() cut at the last slash without meeting a trailing
// or doubled one.
DatabaseReference::DatabaseReference(std::weak_ptr<ICloudDatabase> db, std::string path)
    : _db(std::move(db)), _path(Join("", path)) {}

std::string DatabaseReference::Key() const {
    auto slash = _path.rfind('/');
    return slash == std::string::npos ? _path : _path.substr(slash + 1);
}

DatabaseReference DatabaseReference::Child(const std::string& relativePath) const {
    return DatabaseReference(_db, Join(_path, relativePath));
}

// A one-segment path and the root both give the root.
DatabaseReference DatabaseReference::Parent() const {
    auto slash = _path.rfind('/');
    return DatabaseReference(_db, slash == std::string::npos ? "" : _path.substr(0, slash));
}

DatabaseReference DatabaseReference::Push() const {
    auto db = _db.lock();
    if (!db) return *this;
    return Child(db->Push(_path));
}

void DatabaseReference::GetValue(DataCallback callback) const {
    if (auto db = _db.lock()) return db->GetValue(_path, std::move(callback));
    if (!callback) return;
    DataResult r;
    r.error = kClosed;
    r.path = _path;
    r.key = Key();
    // Posted rather than called directly, so the callback does not run inside GetValue.
    engine::MainThread::Post([callback = std::move(callback), r] { callback(r); });
}

static void PostClosed(WriteCallback callback) {
    if (!callback) return;
    engine::MainThread::Post([callback = std::move(callback)] { callback(WriteResult{false, kClosed}); });
}

void DatabaseReference::SetValue(const nlohmann::json& value, WriteCallback callback) const {
    if (auto db = _db.lock()) return db->SetValue(_path, value, std::move(callback));
    PostClosed(std::move(callback));
}

void DatabaseReference::SetRawJson(const std::string& jsonText, WriteCallback callback) const {
    if (auto db = _db.lock()) return db->SetRawJson(_path, jsonText, std::move(callback));
    PostClosed(std::move(callback));
}

void DatabaseReference::UpdateChildren(const std::map<std::string, nlohmann::json>& values,
                                       WriteCallback callback) const {
    if (auto db = _db.lock()) return db->UpdateChildren(_path, values, std::move(callback));
    PostClosed(std::move(callback));
}

int DatabaseReference::AddValueListener(DataCallback callback) const {
    if (auto db = _db.lock()) return db->AddValueListener(_path, std::move(callback));
    // The callback is dropped uncalled when the database is gone.
    return 0;
}

void DatabaseReference::RemoveValueListener(int id) const {
    if (auto db = _db.lock()) db->RemoveValueListener(id);
}

} // namespace platform
