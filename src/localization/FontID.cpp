/*
 * Resolves a font reference to a resource name by indexing the current language's font list in the
 * settings, and converts the reference to and from JSON.
 */
#include "src/localization/FontID.h"

#include "src/localization/LanguageSettingsScriptable.h"
#include "src/localization/LocalizeLanguageManager.h"

namespace Kovalto {

std::string FontID::GetFont() const {
    using LocalizeLanguage::LanguageSettingsScriptable;
    // Looks the entry up without creating one: a font is only read here.
    auto* list = LanguageSettingsScriptable::GetListLanguage(localizeKey.tag);
    int index = LanguageSettingsScriptable::GetLanguageIndex(LocalizeLanguageManager::currentLanguage(), localizeKey.tag);
    // The index came from this same tag's list and -1 means absent, so the element access below
    // stays in range.
    if (list && index >= 0 && localizeId) {
        auto& fonts = list->languageList[static_cast<size_t>(index)].fontAssets;
        // With two fonts, id 1 passes and id 2 falls through to localFont.
        if (id >= 0 && static_cast<size_t>(id) < fonts.size()) return fonts[static_cast<size_t>(id)];
    }
    return localFont;
}

void to_json(nlohmann::json& j, const FontID& f) {
    j = nlohmann::json{{"localizeKey", f.localizeKey}, {"localizeId", f.localizeId}, {"id", f.id}, {"localFont", f.localFont}};
}

void from_json(const nlohmann::json& j, FontID& f) {
    // Reset first, so a non-object or an omitted key gives defaults instead of leftovers.
    f = FontID{};
    if (!j.is_object()) return;
    if (j.contains("localizeKey")) f.localizeKey = j["localizeKey"].get<Tag::LocalizeTag>();
    f.localizeId = j.value("localizeId", false);
    f.id = j.value("id", 0);
    f.localFont = j.value("localFont", std::string());
}

} // namespace Kovalto
