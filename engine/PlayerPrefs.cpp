#include "engine/PlayerPrefs.h"

#include "engine/Log.h"
#include "engine/WallClock.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>
#include <variant>

namespace fs = std::filesystem;

namespace engine {
namespace {

using Value = std::variant<std::string, int, float>;

struct PrefsState {
    std::string file;
    std::map<std::string, Value> entries;
    bool dirty = false;
};

PrefsState& P() {
    static PrefsState s;
    return s;
}

bool Parse(const std::string& text, std::map<std::string, Value>& out) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    for (auto& [key, entry] : j.items()) {
        if (!entry.is_object() || !entry.contains("type") || !entry.contains("value")) return false;
        auto& type = entry["type"];
        auto& value = entry["value"];
        if (type == "string" && value.is_string()) out[key] = value.get<std::string>();
        else if (type == "int" && value.is_number_integer()) out[key] = value.get<int>();
        else if (type == "float" && value.is_number()) out[key] = value.get<float>();
        else return false;
    }
    return true;
}

// A value stored with another type reads as the default, as in the original.
template <class T>
T Read(const std::string& key, const T& defaultValue) {
    auto& e = P().entries;
    auto it = e.find(key);
    if (it == e.end()) return defaultValue;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

void Write(const std::string& key, Value value) {
    P().entries[key] = std::move(value);
    P().dirty = true;
}

} // namespace

bool WriteFileAtomic(const std::string& path, const std::string& text, std::string* error) {
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot create " + tmp;
        return false;
    }
    size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            if (error) *error = "cannot write " + tmp;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        if (error) *error = "cannot replace " + path;
        return false;
    }
    return true;
}

void PlayerPrefs::Open(const std::string& file) {
    auto& s = P();
    s.file = file;
    s.entries.clear();
    s.dirty = false;
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    std::map<std::string, Value> parsed;
    if (in.bad() || !Parse(ss.str(), parsed)) {
        auto ms = WallClock::NowUtc().time_since_epoch().count();
        std::string aside = file + ".corrupt-" + std::to_string(ms);
        fs::rename(file, aside, ec);
        Log::Error("Preferences file " + file + " could not be read; it was moved to " + aside +
                   " and the preferences start empty");
        return;
    }
    s.entries = std::move(parsed);
}

const std::string& PlayerPrefs::FilePath() { return P().file; }

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Write(key, value); }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Read<std::string>(key, defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Write(key, value); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Read<int>(key, defaultValue); }

void PlayerPrefs::SetFloat(const std::string& key, float value) { Write(key, value); }

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return Read<float>(key, defaultValue); }

bool PlayerPrefs::HasKey(const std::string& key) { return P().entries.count(key) > 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
    if (P().entries.erase(key)) P().dirty = true;
}

void PlayerPrefs::DeleteAll() {
    P().entries.clear();
    P().dirty = true;
}

size_t PlayerPrefs::Count() { return P().entries.size(); }

bool PlayerPrefs::Save() {
    auto& s = P();
    if (s.file.empty() || !s.dirty) return true;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [key, value] : s.entries) {
        if (auto* str = std::get_if<std::string>(&value)) j[key] = {{"type", "string"}, {"value", *str}};
        else if (auto* i = std::get_if<int>(&value)) j[key] = {{"type", "int"}, {"value", *i}};
        else j[key] = {{"type", "float"}, {"value", std::get<float>(value)}};
    }
    std::string error;
    if (!WriteFileAtomic(s.file, j.dump(1), &error)) {
        Log::Error("Preferences could not be saved: " + error);
        return false;
    }
    s.dirty = false;
    return true;
}

void PlayerPrefs::Reset() {
    auto& s = P();
    s.file.clear();
    s.entries.clear();
    s.dirty = false;
}

} // namespace engine
