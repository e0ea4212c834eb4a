#pragma once
// The preference store: string, int and float entries by name, kept in one JSON file
// (<data dir>/prefs.json: name -> {"type": "string"|"int"|"float", "value": ...}).
// Save() writes a temporary file and renames it over the old one, so a crash never tears it.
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
    // Writes the file if anything changed since the last save. Returns false (and logs) on failure.
    static bool Save();
    static size_t Count();

    static void Reset(); // in memory only, no file
};

// Writes `text` to a temporary file beside `path`, flushes it, and renames it over `path`.
bool WriteFileAtomic(const std::string& path, const std::string& text, std::string* error = nullptr);

} // namespace engine
