#pragma once
// An append-only file of JSON objects, one a line: what an embedded stand-in received, kept in the
// server folder so the console and tests can read it back across restarts.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace platform {

class JsonLinesFile {
public:
    explicit JsonLinesFile(std::string path) : _path(std::move(path)) {}

    // Appends one line (creating the folder and file when missing). A failure is logged and
    // returns false; the game never sees it.
    bool Append(const nlohmann::ordered_json& record) const;
    // Every whole line that parses, oldest first (a line torn by a crash is skipped).
    std::vector<nlohmann::ordered_json> Records() const;
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

} // namespace platform
