#pragma once
// Puts a localized text (and font) into the text field of its object each time it is enabled. It does
// not follow language changes while enabled: disable and enable it, or call SetLanguage().
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Text.h"
#include "src/localization/FontID.h"
#include "src/localization/StringID.h"
#include "src/localization/SystemLanguage.h"
#include "src/localization/TypeText.h"

#include <string>

namespace Kovalto {

class LocalizeSystemComponent : public engine::ComponentOf<LocalizeSystemComponent> {
public:
    bool setStringID = true;
    LocalizeLanguage::StringID stringID;
    bool setFontID = true;
    FontID fontID;
    TypeText typeText = TypeText::None;
    // The field found when it woke. The engine has one label type, which is also its rich-text
    // field, so a found label is a RichText field and takes localized fonts.
    engine::Ref<engine::Text> textField;

    void Awake() override;
    void OnEnable() override;

    void SetLanguage();
    void SetLanguage(SystemLanguage systemLanguage);
    void SetFontAsset();

    void RemapRefs(const engine::RefRemapper& remap) override;

private:
    void Write(const std::string& text);
};

} // namespace Kovalto
