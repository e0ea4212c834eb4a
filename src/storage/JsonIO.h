#pragma once
// JSON files on disk and JSON text, records by field name (nlohmann::json to_json/from_json).
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace Kovalto {

class JsonIOError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonIO {
public:
    template <class T> static bool Save(const std::string& path, const std::string& fileName, const T& data) {
        return WriteToFile(path, fileName, nlohmann::json(data).dump(2));
    }

    // Creates the folder if missing and replaces path/fileName with exactly `json` (UTF-8, no
    // byte-order mark) through a temporary file and a rename, so a crash leaves the old file or the
    // new one, never a torn one. Returns false, with the error logged, when the file cannot be written.
    static bool WriteToFile(const std::string& path, const std::string& fileName, const std::string& json);

    // Raises JsonIOError when the file cannot be read or does not hold the record.
    template <class T> static T Load(const std::string& path) { return FromJson<T>(ReadAllText(path), path); }

    // Raises JsonIOError when the text does not hold the record.
    template <class T> static T FromJson(const std::string& json) { return FromJson<T>(json, "the text"); }

    // Deletes the file; logs "File is not found!!" when there is none.
    static void Delete(const std::string& path);
    // The application's data folder joined with fileName.
    static std::string GetFilePath(const std::string& fileName);
    static bool FileExists(const std::string& path);

    // The whole file as text, a leading byte-order mark dropped. Raises JsonIOError.
    static std::string ReadAllText(const std::string& path);

private:
    template <class T> static T FromJson(const std::string& json, const std::string& what) {
        try {
            return nlohmann::json::parse(json).template get<T>();
        } catch (const nlohmann::json::exception& e) {
            throw JsonIOError("JSON of " + what + " does not parse: " + e.what());
        }
    }
};

} // namespace Kovalto
