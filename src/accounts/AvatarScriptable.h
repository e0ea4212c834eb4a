#pragma once
// The avatar pictures a player can pick, in order; the stored avatar is an index into this list
// (0 is the default picture).
#include "engine/ui/Sprite.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace Kovalto::Accounts {

class AvatarScriptable {
public:
    static constexpr const char* kAssetType = "AvatarScriptable";
    static constexpr const char* kPath = "Data/AvatarScriptable";

    std::vector<std::shared_ptr<engine::Sprite>> avatars;

    // The avatar at `index`, or the default picture for an index outside the list.
    std::shared_ptr<engine::Sprite> At(int index) const;

    // "avatars": sprite resource names.
    static AvatarScriptable FromJson(const nlohmann::json& j);
    // The shipped asset (an empty list when it is missing, logged).
    static std::shared_ptr<AvatarScriptable> Load();
};

} // namespace Kovalto::Accounts
