/*
 * Opens JSON text as a bundle of named assets and keeps track of the bundles that are open.
 * Loading from a file, from memory or on a later frame ends in the same Parse checks, and only
 * text that passes becomes a bundle. The open list holds plain pointers without owning them:
 * loading adds one, and Unload, which the destructor also calls, removes it. That list has no
 * lock, whereas Validate never touches it.
 */
#include "engine/AssetBundle.h"

#include "engine/MainThread.h"

#include <algorithm>
#include <fstream>

namespace engine {
namespace {

// The open bundles, for UnloadAllAssetBundles.
std::vector<AssetBundle*>& Open() {
    static std::vector<AssetBundle*> open;
    return open;
}

// Scans the raw text so that deep nesting is refused before the parser builds anything. Brackets
// inside strings do not count, and an escaped quote does not end a string. With a limit of 64, the
// 64th open bracket passes and the 65th fails. Unbalanced brackets are left to the parser.
bool TooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > AssetBundle::kMaxDepth) return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

std::optional<nlohmann::json> Parse(const std::string& text, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<nlohmann::json> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (text.size() > AssetBundle::kMaxFileBytes) return fail("the bundle is larger than 16 MiB");
    if (TooDeep(text)) return fail("the bundle is nested too deeply");
    // The last argument turns exceptions off, so bad syntax comes back as a discarded value.
    auto assets = nlohmann::json::parse(text, nullptr, false);
    if (assets.is_discarded()) return fail("the bundle is not valid JSON");
    if (!assets.is_object()) return fail("the bundle is not an object of named assets");
    return assets;
}

} // namespace

bool AssetBundle::Validate(const std::string& text, std::string* error) {
    return Parse(text, error).has_value();
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(const std::string& text, std::string* error) {
    auto assets = Parse(text, error);
    if (!assets) return nullptr;
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->_assets = std::move(*assets);
    Open().push_back(bundle.get());
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "no bundle file at " + path;
        return nullptr;
    }
    in.seekg(0, std::ios::end);
    // A failed tellg gives -1, which becomes size 0; the empty text then fails as invalid JSON.
    // The limit is checked before the buffer is allocated.
    auto size = static_cast<size_t>(std::max<std::streamoff>(0, in.tellg()));
    if (size > kMaxFileBytes) {
        if (error) *error = "the bundle is larger than 16 MiB";
        return nullptr;
    }
    in.seekg(0);
    std::string text(size, '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    return LoadFromMemory(text, error);
}

std::shared_ptr<AssetBundle::LoadRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    auto request = std::make_shared<LoadRequest>();
    MainThread::Post([request, path] {
        // The result is stored before the task completes, so whoever waits on the task finds it. A
        // failed load completes too, with a null bundle and no reason.
        request->assetBundle = LoadFromFile(path);
        request->task->SetResult();
    });
    return request;
}

std::optional<nlohmann::json> AssetBundle::LoadAsset(const std::string& name) const {
    if (!_loaded) return std::nullopt;
    auto it = _assets.find(name);
    if (it == _assets.end()) return std::nullopt;
    return *it;
}

std::shared_ptr<AssetBundle::AssetRequest> AssetBundle::LoadAssetAsync(const std::string& name) const {
    auto request = std::make_shared<AssetRequest>();
    // The asset is read now and only the completion waits for the queue, so an Unload in between
    // does not change the result.
    request->asset = LoadAsset(name);
    MainThread::Post([request] { request->task->SetResult(); });
    return request;
}

bool AssetBundle::Contains(const std::string& name) const {
    return _loaded && _assets.contains(name);
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    if (!_loaded) return names;
    for (auto& [name, asset] : _assets.items())
        names.push_back(name);
    return names;
}

// The flag makes no difference, as readers hold copies. A second call does nothing, so the
// destructor can follow an explicit Unload.
void AssetBundle::Unload(bool) {
    if (!_loaded) return;
    _loaded = false;
    _assets = nlohmann::json();
    auto& open = Open();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    auto open = Open(); // Unload changes the list
    for (auto* bundle : open)
        bundle->Unload(unloadAllObjects);
}

size_t AssetBundle::LoadedCount() {
    return Open().size();
}

AssetBundle::~AssetBundle() {
    Unload(true);
}

} // namespace engine
