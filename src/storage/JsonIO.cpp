/*
 * Does the file work beneath the JSON templates: Save ends in WriteToFile, and Load starts with
 * ReadAllText. Writing and deleting report failure through the log, while reading throws
 * JsonIOError.
 */
#include "src/storage/JsonIO.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Kovalto {

namespace fs = std::filesystem;

bool JsonIO::WriteToFile(const std::string& path, const std::string& fileName, const std::string& json) {
    std::error_code ec;
    if (!path.empty()) fs::create_directories(path, ec);
    // The error code is tested and not the return value, because create_directories also returns
    // false when the folder already exists.
    if (ec) {
        engine::Log::Error("Could not create the folder " + path + ": " + ec.message());
        return false;
    }
    const std::string file = (fs::path(path) / fileName).string();
    std::string error;
    if (!engine::WriteFileAtomic(file, json, &error)) {
        engine::Log::Error("Could not write " + file + ": " + error);
        return false;
    }
    return true;
}

std::string JsonIO::ReadAllText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw JsonIOError("Could not open " + path);
    std::ostringstream text;
    // An empty file is no error here and gives an empty string; it is the JSON parse that then
    // fails.
    text << in.rdbuf();
    if (in.bad()) throw JsonIOError("Could not read " + path);
    std::string s = std::move(text).str();
    if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
    return s;
}

void JsonIO::Delete(const std::string& path) {
    std::error_code ec;
    // A folder also counts as not found, so this never removes one.
    if (!fs::is_regular_file(path, ec)) {
        engine::Log::Error("File is not found!!");
        return;
    }
    if (!fs::remove(path, ec)) engine::Log::Error("Could not delete " + path + ": " + ec.message());
}

std::string JsonIO::GetFilePath(const std::string& fileName) {
    // An absolute fileName replaces the data folder instead of being joined to it.
    return (fs::path(engine::Application::persistentDataPath) / fileName).string();
}

bool JsonIO::FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

} // namespace Kovalto
