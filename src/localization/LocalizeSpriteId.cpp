/*
 * Picks the sprite for a tag and id in the current language and puts it on the image. The settings
 * supply a resource name, trying the current language before the default one. That name then goes
 * to the installed loader, or to a cache of sprites that carry just the name when no loader is
 * set. Loader and cache share one state, which a reset hook clears.
 */
#include "src/localization/LocalizeSpriteId.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reset.h"
#include "src/localization/LanguageSettingsScriptable.h"
#include "src/localization/LocalizeLanguageManager.h"

#include <map>

namespace Kovalto {
namespace {

using LocalizeLanguage::LanguageSettingsScriptable;

struct SpriteState {
    LocalizeSpriteId::SpriteLoader loader;
    std::map<std::string, std::shared_ptr<engine::Sprite>> named;
};

SpriteState& Sprites() {
    static SpriteState state;
    static bool registered = false;
    if (!registered) {
        registered = true;
        engine::ResetHooks::Add([] {
            // Runs while registered is still true, so this access adds no second hook.
            Sprites() = SpriteState{};
            registered = false;
        });
    }
    return state;
}

std::shared_ptr<engine::Sprite> NamedSprite(const std::string& name) {
    // A new name inserts a null pointer, filled just below; later requests for that name share the
    // same sprite until the reset.
    auto& sprite = Sprites().named[name];
    if (!sprite) {
        sprite = std::make_shared<engine::Sprite>();
        sprite->name = name;
    }
    return sprite;
}

const std::string* SpriteName(const std::vector<std::string>& sprites, int id) {
    // Negative ids are ruled out before the cast, which would turn them into huge values.
    if (id < 0 || static_cast<size_t>(id) >= sprites.size()) return nullptr;
    return &sprites[static_cast<size_t>(id)];
}

} // namespace

void LocalizeSpriteId::SetSpriteLoader(SpriteLoader loader) { Sprites().loader = std::move(loader); }

void LocalizeSpriteId::Awake() {
    if (auto* found = GetComponent<engine::Image>()) image = engine::Ref<engine::Image>(found);
    if (auto* target = image.get()) {
        // Without a sprite, the image keeps the picture it already has.
        if (auto sprite = GetSprite()) target->sprite = std::move(sprite);
    }
}

std::shared_ptr<engine::Sprite> LocalizeSpriteId::GetSprite() const {
    const std::string& tag = localizeKey.tag;
    int id = localizeKey.localizeId;
    // GetLanguage adds an empty entry if the language has none; name is then null and the fallback
    // below runs.
    const std::string* name =
        SpriteName(LanguageSettingsScriptable::GetLanguage(LocalizeLanguageManager::currentLanguage(), tag).sprites, id);
    // Texts fall back to the default language, so pictures do too rather than staying blank.
    if (!name) {
        // Looks up by index, so the default language gets no new entry when it is absent.
        int index = LanguageSettingsScriptable::GetLanguageIndex(LanguageSettingsScriptable::DefaultLanguage(), tag);
        if (index >= 0)
            name = SpriteName(LanguageSettingsScriptable::GetListLanguage(tag)->languageList[static_cast<size_t>(index)].sprites, id);
    }
    if (!name) {
        engine::Log::Warning("No localized sprite " + std::to_string(id) + " in tag \"" + tag + "\"");
        return nullptr;
    }
    auto& loader = Sprites().loader;
    return loader ? loader(*name) : NamedSprite(*name);
}

} // namespace Kovalto
