/*
 * Answers resource lookups from one shared state that layers in-memory assets and removal marks
 * over the files below a root folder. Loads by path consult the layers and then read the disk on
 * each call, while lookups by type use a path-to-type index built on first need and rebuilt after
 * the root is set or the store is reset. Added text and added JSON live in separate maps, and a
 * removal mark hides a path until it is added again or the marks are cleared. Each change to the
 * store moves the generation on.
 */
#include "mirel/BuildPaths.h"
#include "engine/Resources.h"

#include "engine/Reset.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace engine {
namespace {

struct ResState {
    std::string root = MIREL_RESOURCES_DIR;
    std::map<std::string, nlohmann::json> added;
    std::map<std::string, std::string> addedText;
    // Used as a set: the value just repeats the key.
    std::map<std::string, std::string> removed;
    bool indexed = false;
    std::map<std::string, std::string> typeOf; // path -> $type of file assets
};

// Moves on whenever what the store would answer may have changed.
uint64_t generation = 1;

ResState& R() {
    static ResState s;
    return s;
}

// An empty file gives an empty string; nullopt means the file could not be opened.
std::optional<std::string> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A dot counts only after the last slash: "a.b/c" stays whole, while "a/b.c.json" becomes "a/b.c".
std::string StripExt(const std::string& rel) {
    auto dot = rel.rfind('.');
    auto slash = rel.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return rel;
    return rel.substr(0, dot);
}

void Index() {
    auto& s = R();
    if (s.indexed) return;
    // Set before the scan, so a missing root leaves an empty index instead of a new scan on each
    // lookup.
    s.indexed = true;
    s.typeOf.clear();
    std::error_code ec;
    if (!fs::exists(s.root, ec)) return;
    for (auto& entry : fs::recursive_directory_iterator(s.root, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        auto text = ReadFile(entry.path());
        if (!text) continue;
        // With exceptions turned off, malformed JSON comes back as a discarded value and the file
        // is skipped, so one bad file does not break lookups by type.
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("$type") || !j["$type"].is_string()) continue;
        // The generic form has forward slashes on every platform, which StripExt and InFolder rely
        // on.
        auto rel = fs::relative(entry.path(), s.root, ec).generic_string();
        s.typeOf[StripExt(rel)] = j["$type"].get<std::string>();
    }
}

// The character after the prefix must be a slash: folder "URL" takes "URL/Settings" but not
// "URLs/x". Pass the folder without a trailing slash.
bool InFolder(const std::string& path, const std::string& folder) {
    if (folder.empty()) return true;
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

} // namespace

void Resources::SetRoot(const std::string& folder) {
    ++generation;
    R().root = folder;
    R().indexed = false;
}

const std::string& Resources::Root() { return R().root; }

uint64_t Resources::Generation() { return generation; }

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto& s = R();
    if (s.removed.count(path)) return std::nullopt;
    // Where a path has both added text and added JSON, the text wins here, while LoadJson prefers
    // the JSON.
    if (auto it = s.addedText.find(path); it != s.addedText.end()) return it->second;
    if (auto it = s.added.find(path); it != s.added.end()) return it->second.dump();
    for (const char* ext : {".json", ".txt", ""}) {
        fs::path p = fs::path(s.root) / (path + ext);
        std::error_code ec;
        if (fs::is_regular_file(p, ec))
            if (auto text = ReadFile(p)) return text;
    }
    return std::nullopt;
}

std::optional<nlohmann::json> Resources::LoadJson(const std::string& path) {
    auto& s = R();
    if (s.removed.count(path)) return std::nullopt;
    if (auto it = s.added.find(path); it != s.added.end()) return it->second;
    auto text = LoadText(path);
    if (!text) return std::nullopt;
    // Text given to AddText is parsed here too, so it throws just as a malformed file does.
    return nlohmann::json::parse(*text);
}

std::vector<Asset> Resources::LoadAllOfType(const std::string& type, const std::string& folder) {
    Index();
    auto& s = R();
    std::map<std::string, nlohmann::json> found;
    // Paths added as JSON are left out, since the in-memory version replaces the file even when
    // its type differs.
    for (auto& [path, t] : s.typeOf)
        if (t == type && InFolder(path, folder) && !s.removed.count(path) && !s.added.count(path))
            if (auto j = LoadJson(path)) found[path] = *j;
    for (auto& [path, j] : s.added)
        if (j.is_object() && j.value("$type", std::string()) == type && InFolder(path, folder)) found[path] = j;
    std::vector<Asset> out;
    for (auto& [path, j] : found) out.push_back(Asset{path, j});
    return out;
}

std::vector<Asset> Resources::LoadAllText(const std::string& folder) {
    auto& s = R();
    std::map<std::string, std::string> found;
    std::error_code ec;
    fs::path dir = fs::path(s.root) / folder;
    if (fs::is_directory(dir, ec))
        for (auto& entry : fs::directory_iterator(dir, ec)) {
            if (!entry.is_regular_file()) continue;
            auto rel = StripExt(fs::relative(entry.path(), s.root, ec).generic_string());
            if (s.removed.count(rel)) continue;
            if (auto text = ReadFile(entry.path())) found[rel] = *text;
        }
    for (auto& [path, text] : s.addedText) {
        auto slash = path.rfind('/');
        // A path without a slash counts as being in folder "", so top-level entries match an empty
        // folder.
        if ((slash == std::string::npos ? std::string() : path.substr(0, slash)) == folder) found[path] = text;
    }
    std::vector<Asset> out;
    for (auto& [path, text] : found) out.push_back(Asset{path, nlohmann::json(text)});
    return out;
}

void Resources::Add(const std::string& path, nlohmann::json data) {
    ++generation;
    R().removed.erase(path);
    R().added[path] = std::move(data);
}

void Resources::AddText(const std::string& path, std::string text) {
    ++generation;
    R().removed.erase(path);
    R().addedText[path] = std::move(text);
}

void Resources::Remove(const std::string& path) {
    ++generation;
    R().added.erase(path);
    R().addedText.erase(path);
    // Erasing the in-memory entries alone would let a file of the same path show through again;
    // the mark hides it.
    R().removed[path] = path;
}

void Resources::ClearAdded() {
    ++generation;
    R().added.clear();
    R().addedText.clear();
    // Forgetting the removals brings the removed files back into view.
    R().removed.clear();
}

void Resources::Reset() {
    ++generation;
    ClearAdded();
    R().root = MIREL_RESOURCES_DIR;
    R().indexed = false;
}

} // namespace engine
