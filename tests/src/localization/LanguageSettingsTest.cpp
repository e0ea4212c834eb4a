/*
 * Checks the settings object that holds the tags and, for each tag, a list of languages with their
 * sprites and fonts. Language, FontID and the tag types read from these settings or write to them,
 * so the tests change one side and look at the other. The main distinction is between calls that
 * only look and calls that create a missing entry on the way. The last tests cover loading from
 * assets, including absent fields and absent assets.
 */
#include "LocalizationFixture.h"

#include "src/localization/FontID.h"
#include "src/localization/Language.h"
#include "src/localization/LocalizeTag.h"
#include "src/localization/ScriptableTag.h"

namespace mirel::test {
namespace {

using Kovalto::FontID;
using Kovalto::ScriptableTag;
using Kovalto::LocalizeLanguage::Language;
using Kovalto::LanguageData;
using Kovalto::Tag::LocalizeTag;

using LanguageSettings = LocalizationTest;

TEST_F(LanguageSettings, LanguageEntriesAreFoundCreatedAndRemovedPerTag) {
    UseSettings({});
    // A tag without a list gives null, while a tag whose list exists but is empty gives an empty
    // result. The lookups by language answer false and -1 in the first case instead of failing.
    EXPECT_EQ(Settings::GetListLanguage("T"), nullptr);
    EXPECT_FALSE(Settings::ContainsLanguage(L::Portuguese, "T"));
    EXPECT_EQ(Settings::GetLanguageIndex(L::Portuguese, "T"), -1);

    Settings::AddListLanguage("T");
    ASSERT_NE(Settings::GetListLanguage("T"), nullptr);
    EXPECT_TRUE(Settings::GetAllLanguage("T").empty());

    Settings::AddLanguageData(L::Portuguese, "T");
    Settings::AddLanguageData(L::Portuguese, "T"); // only once
    // This overload appends a ready-made entry. The Portuguese entry was added once despite two
    // calls, so the list has two entries and English is at index 1.
    Settings::AddListLanguage("T", LanguageData(L::English));
    ASSERT_EQ(Settings::GetAllLanguage("T").size(), 2u);
    EXPECT_EQ(Settings::GetLanguageIndex(L::English, "T"), 1);

    // Asking for a missing language creates its empty entry.
    auto& spanish = Settings::GetLanguage(L::Spanish, "T");
    EXPECT_EQ(spanish.systemLanguage, L::Spanish);
    EXPECT_TRUE(spanish.sprites.empty() && spanish.fontAssets.empty());
    // New entries go to the end: Portuguese 0, English 1, Spanish 2.
    EXPECT_EQ(Settings::GetLanguageIndex(L::Spanish, "T"), 2);

    Settings::RemoveLanguageData(L::Portuguese, "T");
    Settings::RemoveLanguageData(L::Portuguese, "T"); // not contained: nothing
    EXPECT_FALSE(Settings::ContainsLanguage(L::Portuguese, "T"));
    // Removing the first entry moves the others up, so Spanish goes from 2 to 1. An index must not
    // be kept across a removal.
    EXPECT_EQ(Settings::GetLanguageIndex(L::Spanish, "T"), 1);

    // A tag without a list gets one instead of failing.
    Settings::GetLanguage(L::French, "New");
    EXPECT_TRUE(Settings::ContainsLanguage(L::French, "New"));
}

TEST_F(LanguageSettings, ALanguageFilesSpritesAndFontsLiveInTheSettings) {
    UseSettings({});
    Language pt("Portuguese", "T", L::Portuguese, {"a"});
    // Asking a Language for its sprites looks in the settings and creates the missing entry there,
    // as the next check shows. This is a read with a side effect.
    EXPECT_TRUE(pt.GetSprites().empty());
    EXPECT_TRUE(Settings::ContainsLanguage(L::Portuguese, "T"));
    pt.SetSprites({"logo_pt"});
    pt.SetFont({"Nunito", "Nunito-Bold"});
    // The Language object is only a way in: what it sets is found in the settings under its
    // language and tag.
    EXPECT_EQ(Settings::GetLanguage(L::Portuguese, "T").sprites, std::vector<std::string>{"logo_pt"});
    EXPECT_EQ(pt.GetFontAssets().size(), 2u);

    auto copy = pt.Copy();
    (*copy.texts)[0] = "b";
    EXPECT_EQ((*pt.texts)[0], "b"); // a copy shares its texts
}

TEST_F(LanguageSettings, FontIdTakesTheLanguagesFontOnlyWhenItHasThatId) {
    UseSettings({});
    Device("Portuguese");
    // The temporary object is used only to store three fonts in the settings, so the valid ids are
    // 0 to 2.
    Language("Portuguese", "T", L::Portuguese, {}).SetFont({"F0", "F1", "F2"});
    FontID font;
    font.localizeKey = LocalizeTag("T");
    font.localizeId = true;
    font.localFont = "Local";
    struct Case {
        int id;
        bool localizeId;
        const char* device;
        const char* tag;
        const char* expected;
    } cases[] = {
        {2, true, "Portuguese", "T", "F2"},    {3, true, "Portuguese", "T", "Local"},
        {-1, true, "Portuguese", "T", "Local"}, {0, false, "Portuguese", "T", "Local"},
        {0, true, "English", "T", "Local"},    {0, true, "Portuguese", "None", "Local"},
    };
    // Only the first row has everything right and gets "F2". Id 3 is just past the end and -1 is
    // below the start; the other rows switch localization off, use a device language without
    // fonts, or name a tag without a list. Each of those gives the local font.
    for (const auto& c : cases) {
        font.id = c.id;
        font.localizeId = c.localizeId;
        font.localizeKey = LocalizeTag(c.tag);
        Device(c.device);
        EXPECT_EQ(font.GetFont(), c.expected) << c.id << " " << c.device << " " << c.tag;
    }
    EXPECT_FALSE(Settings::ContainsLanguage(L::English, "T")); // reading a font creates nothing
}

TEST_F(LanguageSettings, SettingsAssetsReadByFieldNameAndKeepClassDefaultsWhenAbsent) {
    // The asset sets only some of the fields, so the checks below can tell values that were read
    // from defaults that were kept. The number 34 has to come back as Spanish.
    engine::Resources::Add("Data/Language Settings", nlohmann::json::parse(R"({
        "showStringIDCode": true, "tags": ["X"],
        "dictionaryLanguages": {"X": {"languageList": [{"systemLanguage": 34, "sprites": ["s"]}]}}})"));
    EXPECT_TRUE(Settings::ShowStringIDCode());
    EXPECT_FALSE(Settings::TestMode());
    EXPECT_EQ(Settings::DefaultLanguage(), L::English);
    EXPECT_EQ(Settings::TestLanguage(), L::English);
    EXPECT_EQ(Settings::Tags(), std::vector<std::string>{"X"});
    EXPECT_EQ(Settings::GetLanguage(L::Spanish, "X").sprites, std::vector<std::string>{"s"});
    // Writing to JSON and reading back must keep the nested language list, not just the top-level
    // fields.
    auto back = Settings::FromJson(Settings::Instance().ToJson());
    EXPECT_EQ(back.dictionaryLanguages.at("X").languageList.at(0).systemLanguage, L::Spanish);
}

TEST_F(LanguageSettings, MissingSettingsAssetsGiveEmptyInstances) {
    engine::Resources::Remove("Data/Language Settings");
    engine::Resources::Remove("Data/TagData");
    EXPECT_TRUE(Settings::Tags().empty());
    EXPECT_TRUE(LocalizeTag::GetTags().empty());
    // One warning for each of the two missing assets. Callers get empty lists and need no check of
    // their own.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Settings asset not found"), 2);
}

TEST_F(LanguageSettings, TheTagListComesFromTheTagAsset) {
    EXPECT_EQ(LocalizeTag::GetTags(), (std::vector<std::string>{"API", "Game"}));
    ScriptableTag::SetTags({"Only"});
    // A change made through the tag asset is seen by LocalizeTag at once, so LocalizeTag holds no
    // list of its own that could go stale.
    EXPECT_EQ(LocalizeTag::GetTags(), std::vector<std::string>{"Only"});
    EXPECT_EQ(ScriptableTag::Tags(), std::vector<std::string>{"Only"});
    ScriptableTag replaced;
    replaced.tags = {"A", "B"};
    // This replaces the whole asset object, whereas SetTags above changes only its list.
    ScriptableTag::SetInstance(replaced);
    EXPECT_EQ(ScriptableTag::Instance().tags.size(), 2u);

    EXPECT_TRUE(LocalizeTag().IsNullOrEmpty());
    EXPECT_EQ(LocalizeTag("API").GetTag(), "API");
    Kovalto::Tag::LocalizeTagId id("API", 4);
    EXPECT_EQ(id.GetId(), 4);
    // The tag with its id is stored in JSON, so the id must survive a trip there and back.
    EXPECT_EQ(nlohmann::json(id).get<Kovalto::Tag::LocalizeTagId>().localizeId, 4);
}

} // namespace
} // namespace mirel::test
