/*
 * Builds the list of avatar pictures from a JSON resource and turns a stored index into one of
 * them.
 */
#include "src/accounts/AvatarScriptable.h"

#include "engine/Log.h"
#include "engine/Resources.h"

namespace Kovalto::Accounts {

// With three pictures, 2 gives the last, while -1 and 3 give the first. An empty list gives null,
// which callers must expect.
std::shared_ptr<engine::Sprite> AvatarScriptable::At(int index) const {
    if (avatars.empty()) return nullptr;
    if (index < 0 || static_cast<size_t>(index) >= avatars.size()) return avatars.front();
    return avatars[static_cast<size_t>(index)];
}

// Sprites get only their name here. The order of the JSON array must stay stable, because stored
// avatars are indexes into it.
AvatarScriptable AvatarScriptable::FromJson(const nlohmann::json& j) {
    AvatarScriptable a;
    for (auto& name : j.value("avatars", nlohmann::json::array())) {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = name.get<std::string>();
        a.avatars.push_back(std::move(sprite));
    }
    return a;
}

std::shared_ptr<AvatarScriptable> AvatarScriptable::Load() {
    auto j = engine::Resources::LoadJson(kPath);
    if (!j) {
        engine::Log::Error(std::string("The avatar pictures are missing: ") + kPath);
        return std::make_shared<AvatarScriptable>();
    }
    return std::make_shared<AvatarScriptable>(FromJson(*j));
}

} // namespace Kovalto::Accounts
