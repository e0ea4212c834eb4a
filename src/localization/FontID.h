#pragma once
// A reference to a localized font (font id `id` of tag `localizeKey`), with the font to use when no
// localized one applies. Fonts are resource names; empty means none.
#include "src/localization/LocalizeTag.h"

#include <nlohmann/json.hpp>
#include <string>

namespace Kovalto {

class FontID {
public:
    Tag::LocalizeTag localizeKey;
    bool localizeId = false;
    int id = 0;
    std::string localFont;

    std::string GetFont() const;
};

void to_json(nlohmann::json& j, const FontID& f);
void from_json(const nlohmann::json& j, FontID& f);

} // namespace Kovalto
