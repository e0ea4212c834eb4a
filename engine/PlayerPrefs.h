#pragma once
// The preference store: string, int and float entries by name, kept in one JSON file
// (<data dir>/prefs.json: name -> {"type": "string"|"int"|"float", "value": ...}).
// Save() hands the entries to a background writer, which writes a temporary file, syncs it and
// renames it over the old one, so a crash never tears the file and the frame never waits on the
// disk. Saves made while one is being written are coalesced into the newest.
#include <optional>
#include <string>

namespace engine {

class PlayerPrefs {
public:
    // Reads `file`. An unreadable file or one of the wrong shape is moved aside
    // (prefs.json.corrupt-<timestamp>) with an error logged, and the store starts empty.
    static void Open(const std::string& file);
    static const std::string& FilePath();

    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Queues a write of the file if anything changed since the last save; returns at once. A
    // write that fails is logged on a later frame and leaves the store to be saved again.
    static bool Save();
    // Waits until every save so far is on disk; false when the last write failed. Open and
    // Reset do this first.
    static bool Flush();
    static size_t Count();

    static void Reset(); // in memory only, no file (after the saves on their way are written)
};

// Writes `text` to a temporary file beside `path`, flushes it, and renames it over `path`.
bool WriteFileAtomic(const std::string& path, const std::string& text, std::string* error = nullptr);

} // namespace engine
