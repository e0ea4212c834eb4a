/*
 * Tests the components that put localized texts, fonts and sprites on UI objects. They do their
 * work when their object becomes active, so each test builds the object inactive, fills in the
 * settings and then activates it. After that a text changes only through another activation or a
 * direct SetLanguage call. The language comes from the device unless test mode overrides it, and
 * missing sprites fall back to the default language.
 */
#include "LocalizationFixture.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/localization/Language.h"
#include "src/localization/LocalizeSpriteId.h"
#include "src/localization/LocalizeSystemComponent.h"

namespace mirel::test {
namespace {

using Kovalto::LocalizeSpriteId;
using Kovalto::LocalizeSystemComponent;
using Kovalto::TypeText;
using Kovalto::LocalizeLanguage::Language;
using Kovalto::LocalizeLanguage::StringID;
using Kovalto::Tag::LocalizeTag;

class LocalizedComponents : public LocalizationTest {
protected:
    // Both files have the same two ids, so a wrong language shows up as a different word.
    // Portuguese is the default as well as the device language here.
    void SetUp() override {
        LocalizationTest::SetUp();
        UseSettings({"T"}, L::Portuguese);
        AddFile("T", "Portuguese", L::Portuguese, {"Jogar", "Sair"});
        AddFile("T", "English", L::English, {"Play", "Quit"});
        Device("Portuguese");
    }

    // An inactive object gets its components and their settings, then wakes when activated.
    LocalizeSystemComponent* Label(int id, engine::Text** text = nullptr) {
        auto* go = engine::GameObject::Create("Label");
        go->SetActive(false);
        auto* t = go->AddComponent<engine::Text>();
        if (text) *text = t;
        auto* c = go->AddComponent<LocalizeSystemComponent>();
        // The ids must be set before the object is activated, because the component reads them at
        // that moment; later changes would not show until the next refresh.
        c->stringID = StringID(LocalizeTag("T"), id);
        c->fontID.localizeKey = LocalizeTag("T");
        c->fontID.localizeId = true;
        go->SetActive(true);
        return c;
    }
};

TEST_F(LocalizedComponents, ATextFieldGetsItsTextAndFontWhenEnabled) {
    // The font list has to be in the settings before the label wakes. The label leaves its font id
    // at the default, and that must select the only entry.
    Language("Portuguese", "T", L::Portuguese, {}).SetFont({"Nunito"});
    engine::Text* text = nullptr;
    auto* c = Label(1, &text);
    // The component finds out by itself which kind of text field its object has.
    EXPECT_EQ(c->typeText, TypeText::RichText);
    EXPECT_EQ(text->text, "Sair");
    EXPECT_EQ(text->font, "Nunito");
}

TEST_F(LocalizedComponents, TextsFollowALanguageChangeAtTheNextEnable) {
    engine::Text* text = nullptr;
    auto* c = Label(0, &text);
    EXPECT_EQ(text->text, "Jogar");

    Settings::SetTestLanguage(L::English);
    // Test mode takes the place of the device language, which stays Portuguese throughout the
    // test.
    Settings::SetTestMode(true);
    Frames(2);
    EXPECT_EQ(text->text, "Jogar"); // no refresh while enabled

    // Switching the object off and on is what makes the component read the language again.
    c->gameObject()->SetActive(false);
    c->gameObject()->SetActive(true);
    EXPECT_EQ(text->text, "Play");

    // A language passed directly wins over test mode, which is still on and set to English.
    c->SetLanguage(L::Portuguese);
    EXPECT_EQ(text->text, "Jogar");
}

TEST_F(LocalizedComponents, SwitchedOffPartsAndFixedTextsBehave) {
    engine::Text* text = nullptr;
    auto* go = engine::GameObject::Create("Label");
    go->SetActive(false);
    text = go->AddComponent<engine::Text>("before");
    text->font = "Local";
    auto* c = go->AddComponent<LocalizeSystemComponent>();
    // This stops only the text from being set on activation; the font is still handled, so the
    // text stays "before" while the font changes.
    c->setStringID = false;
    c->fontID.localizeKey = LocalizeTag("T");
    c->fontID.localFont = "Fallback";
    go->SetActive(true);
    EXPECT_EQ(text->text, "before");
    EXPECT_EQ(text->font, "Fallback"); // no localized font: the local one

    c->stringID = StringID::NotLocalized("Extrato");
    // An explicit call writes the text even though the switch is off. The fixed text is used as it
    // stands, with no lookup by tag and id.
    c->SetLanguage();
    EXPECT_EQ(text->text, "Extrato");
}

TEST_F(LocalizedComponents, WithoutATextFieldNothingIsWritten) {
    auto* go = engine::GameObject::Create("Empty");
    go->SetActive(false);
    auto* c = go->AddComponent<LocalizeSystemComponent>();
    c->stringID = StringID(LocalizeTag("T"), 0);
    go->SetActive(true);
    EXPECT_EQ(c->typeText, TypeText::None);
    // Both setters are called directly with no field to write to; they must do nothing and raise
    // no exception.
    c->SetLanguage();
    c->SetFontAsset();
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
}

TEST_F(LocalizedComponents, AClonePointsAtItsOwnTextField) {
    engine::Text* text = nullptr;
    auto* c = Label(0, &text);
    auto* copy = engine::Instantiate(c->gameObject());
    auto* copied = copy->GetComponent<LocalizeSystemComponent>();
    ASSERT_NE(copied, nullptr);
    // The cloned component must refer to the text of its own object. If it still pointed at the
    // original, the "Sair" written below would appear on the wrong label.
    EXPECT_EQ(copied->textField.get(), copy->GetComponent<engine::Text>());
    copied->stringID.id = 1;
    copied->SetLanguage();
    EXPECT_EQ(copy->GetComponent<engine::Text>()->text, "Sair");
    EXPECT_EQ(text->text, "Jogar");
}

TEST_F(LocalizedComponents, AnImageGetsTheSpriteOfItsLanguageWhenItWakes) {
    // The position in each list is the sprite id. Portuguese has ids 0 and 1 and English only 0,
    // which sets up the fallback below.
    Language("Portuguese", "T", L::Portuguese, {}).SetSprites({"logo_pt", "banner_pt"});
    Language("English", "T", L::English, {}).SetSprites({"logo_en"});
    auto makeImage = [](int id) {
        auto* go = engine::GameObject::Create("Picture");
        go->SetActive(false);
        auto* image = go->AddComponent<engine::Image>();
        // The key is set while the object is still inactive, because the sprite is looked up when
        // it wakes.
        go->AddComponent<LocalizeSpriteId>()->localizeKey = Kovalto::Tag::LocalizeTagId("T", id);
        go->SetActive(true);
        return image;
    };
    auto* pt = makeImage(1);
    ASSERT_TRUE(pt->sprite);
    EXPECT_EQ(pt->sprite->name, "banner_pt");

    Device("English");
    EXPECT_EQ(makeImage(0)->sprite->name, "logo_en");
    EXPECT_EQ(makeImage(1)->sprite->name, "banner_pt"); // English lacks it: the default language's

    // Id 5 is in neither list, so the fallback finds nothing either: the image keeps no sprite and
    // a warning names the id.
    auto* none = makeImage(5);
    EXPECT_FALSE(none->sprite);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No localized sprite 5"));

    // The loader turns a sprite name into a sprite, so tests or the app can supply real images. It
    // is set for the class as a whole and is used by images that wake afterwards.
    LocalizeSpriteId::SetSpriteLoader([](const std::string& name) {
        auto s = std::make_shared<engine::Sprite>();
        s->name = "loaded:" + name;
        return s;
    });
    // The device is still English, so the loader is asked for "logo_en"; the prefix shows that the
    // sprite came from it.
    EXPECT_EQ(makeImage(0)->sprite->name, "loaded:logo_en");
}

} // namespace
} // namespace mirel::test
