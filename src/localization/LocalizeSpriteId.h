#pragma once
// Gives its object's image the localized sprite `localizeKey.localizeId` of tag `localizeKey.tag`
// when it wakes.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "src/localization/LocalizeTag.h"

#include <functional>
#include <memory>
#include <string>

namespace Kovalto {

class LocalizeSpriteId : public engine::ComponentOf<LocalizeSpriteId> {
public:
    Tag::LocalizeTagId localizeKey;
    engine::Ref<engine::Image> image;

    void Awake() override;

    // The sprite for the current language; the default language's when the current one lacks that
    // id; null when neither has it.
    std::shared_ptr<engine::Sprite> GetSprite() const;

    // Turns a sprite name of the language settings into a sprite. By default a named sprite
    // without pixels, one per name.
    using SpriteLoader = std::function<std::shared_ptr<engine::Sprite>(const std::string& name)>;
    static void SetSpriteLoader(SpriteLoader loader);

    void RemapRefs(const engine::RefRemapper& remap) override { remap(image); }
};

} // namespace Kovalto
