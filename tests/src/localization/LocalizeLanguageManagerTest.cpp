/*
 * Checks how a text is found by id, tag and language: which language file answers, what a missing
 * text reads as, and when the files are read again. The fixture gives the tag "T" a Portuguese and
 * an English file; the tests then set the device language or change the settings and ask the
 * static LocalizeLanguageManager. The manager keeps its loaded map between calls, so a changed
 * file shows only after ReloadLanguages. The final test needs no fixture and checks how names and
 * locale codes map to language numbers.
 */
#include "LocalizationFixture.h"

#include "src/localization/LocalizeLanguageManager.h"
#include "src/localization/StringID.h"

#include <stdexcept>

namespace mirel::test {
namespace {

using Kovalto::LocalizeLanguageManager;
using Kovalto::LocalizeLanguage::StringID;
using Kovalto::Tag::LocalizeTag;

class LanguageLookup : public LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        UseSettings({"T"});
        // An id is a position in this list, so id 0 is the greeting and id 1 the quit text in both
        // languages.
        AddFile("T", "Portuguese", L::Portuguese, {"Olá", "Sair"});
        AddFile("T", "English", L::English, {"Hello", "Quit"});
    }
};

TEST_F(LanguageLookup, TextComesFromTheDeviceLanguageOrTheDefaultOne) {
    struct Case {
        const char* device;
        L defaultLanguage;
        const char* expected;
    } cases[] = {
        {"Portuguese", L::English, "Olá"},
        {"English", L::English, "Hello"},
        {"Spanish", L::English, "Hello"},        // no Spanish file: the default language's
        {"Spanish", L::Portuguese, "Olá"},
        {"Klingon", L::Portuguese, "Olá"},       // an unknown device language falls back too
    };
    for (const auto& c : cases) {
        // The loop itself asks for no reload, so a new default and device language must count from
        // the very next lookup.
        Settings::SetDefaultLanguage(c.defaultLanguage);
        Device(c.device);
        EXPECT_EQ(LocalizeLanguageManager::GetStringId(0, "T"), c.expected) << c.device;
    }
    // Falling back to the default language is a normal path: none of the five rows may log an
    // error.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(LanguageLookup, TestModeForcesItsLanguageFromTheNextLookup) {
    Device("English");
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(1, "T"), "Quit");
    Settings::SetTestLanguage(L::Portuguese);
    Settings::SetTestMode(true);
    // The device still says English here; test mode overrides it without the device being touched.
    EXPECT_EQ(LocalizeLanguageManager::currentLanguage(), L::Portuguese);
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(1, "T"), "Sair");
    // A language named in the call wins over test mode: Portuguese is forced, yet asking for
    // English gives "Quit".
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(1, L::English, LocalizeTag("T")), "Quit");
}

TEST_F(LanguageLookup, IdCodePrefixesTheTextWithTagFileNameAndId) {
    Settings::SetShowStringIDCode(true);
    Device("Portuguese");
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(1, "T"), "[T-Portuguese-1]Sair");
    Device("German");
    // The prefix names the file that answered, not the device language: there is no German file,
    // so the English one supplies both the text and its name.
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(0, "T"), "[T-English-0]Hello");
}

TEST_F(LanguageLookup, MissingTextsLogAndReadEmpty) {
    Device("Portuguese");
    struct Case {
        int id;
        const char* tag;
        L language;
    } cases[] = {
        {2, "T", L::Portuguese},       // one past the end
        {-1, "T", L::Portuguese},
        {0, "Nope", L::Portuguese},    // a tag that is not loaded
        {0, "T", L::Spanish},          // fine: falls back to English
    };
    Settings::SetShowStringIDCode(true); // the code is not added to a missing text
    for (const auto& c : cases) {
        // Cleared for every row, so an error from an earlier row can neither satisfy the check of
        // a later one nor spoil the Spanish row.
        log.Clear();
        // The language is passed in the call, so the device language set above does not decide
        // these rows.
        auto text = LocalizeLanguageManager::GetStringId(c.id, c.language, LocalizeTag(c.tag));
        if (c.language == L::Spanish) {
            EXPECT_EQ(text, "[T-English-0]Hello");
            EXPECT_FALSE(log.Contains("This id not exits!"));
        } else {
            EXPECT_EQ(text, "") << c.tag << " " << c.id;
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "This id not exits!")) << c.tag << " " << c.id;
        }
    }
}

TEST_F(LanguageLookup, NoFileForTheLanguageNorTheDefaultIsAMissingText) {
    // French becomes the default but has no file, and neither has the Spanish device, so both
    // steps of the lookup come up empty.
    UseSettings({"T"}, L::French);
    Device("Spanish");
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(0, "T"), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "This id not exits!"));
    // Asking for the whole file reports the gap as an empty optional, where asking for a text
    // gives "" and an error in the log.
    EXPECT_FALSE(LocalizeLanguageManager::GetLanguage(LocalizeTag("T")).has_value());
}

TEST_F(LanguageLookup, ATagListedWithoutFilesIsEmpty) {
    UseSettings({"T", "Empty"});
    // A listed tag gets an entry even without files; at() would throw if the tag were absent from
    // the map.
    EXPECT_TRUE(LocalizeLanguageManager::languagesDictionary().at("Empty").empty());
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(0, "Empty"), "");
    EXPECT_TRUE(log.Contains("This id not exits!"));
}

TEST_F(LanguageLookup, FilesAreReadOnceUntilReloaded) {
    Device("Portuguese");
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(0, "T"), "Olá");
    // Same tag and name, so this replaces the Portuguese file instead of adding a second one for
    // that language.
    AddFile("T", "Portuguese", L::Portuguese, {"Oi"});
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(0, "T"), "Olá");
    LocalizeLanguageManager::ReloadLanguages();
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(0, "T"), "Oi");
}

TEST_F(LanguageLookup, GetLanguageGivesTheFileWithItsMembers) {
    Device("Spanish");
    auto language = LocalizeLanguageManager::GetLanguage(LocalizeTag("T"));
    ASSERT_TRUE(language);
    EXPECT_EQ(language->name, "English");
    EXPECT_EQ(language->tag, "T");
    EXPECT_EQ(language->systemLanguage, L::English);
    // Dereferenced so that the lists themselves are compared, in order.
    EXPECT_EQ(*language->texts, (std::vector<std::string>{"Hello", "Quit"}));
    auto pt = LocalizeLanguageManager::GetLanguage(L::Portuguese, LocalizeTag("T"));
    ASSERT_TRUE(pt);
    EXPECT_EQ(pt->name, "Portuguese");
}

TEST_F(LanguageLookup, BrokenFilesFailTheFirstUseAndLeaveTheLoadedMapAlone) {
    Device("Portuguese");
    // Loads the map first, so that the failed reload below has something to leave intact.
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(0, "T"), "Olá");

    engine::Resources::AddText("Languages/T/Broken", "{ not json");
    EXPECT_THROW(LocalizeLanguageManager::ReloadLanguages(), std::runtime_error);
    // A reload that throws must not have emptied or half replaced the map in use, so the old text
    // still reads.
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(0, "T"), "Olá");
    // Taken out so that the next reload can fail only because of the duplicate language.
    engine::Resources::Remove("Languages/T/Broken");

    // Two files of one tag may not claim the same language: the load is refused, with the resource
    // path in the message, and neither file silently wins.
    AddFile("T", "Brasileiro", L::Portuguese, {"Oi"});
    try {
        LocalizeLanguageManager::ReloadLanguages();
        ADD_FAILURE() << "two Portuguese files loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Languages/T/Brasileiro"), std::string::npos) << e.what();
    }
}

TEST_F(LanguageLookup, ABrokenFileFailsTheFirstLookupEveryTimeUntilMended) {
    // This text is well-formed JSON, so it is the content that is refused, unlike the unparsable
    // file in the test above.
    engine::Resources::AddText("Languages/T/Broken", R"({"name": "X", "systemLanguage": 9, "texts": [1, 2]})");
    EXPECT_THROW(LocalizeLanguageManager::GetStringId(0, "T"), std::runtime_error);
    // The second throw shows that a failed load is not remembered as done: each lookup tries
    // again, and removing the file is enough without calling ReloadLanguages.
    EXPECT_THROW(LocalizeLanguageManager::GetStringId(0, "T"), std::runtime_error);
    engine::Resources::Remove("Languages/T/Broken");
    Device("Portuguese");
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(0, "T"), "Olá");
}

TEST_F(LanguageLookup, AbsentMembersTakeTheirDefaults) {
    engine::Resources::AddText("Languages/D/Bare", R"({"texts": ["a", null]})");
    UseSettings({"D"}, L::Portuguese);
    auto language = LocalizeLanguageManager::GetLanguage(L::Portuguese, LocalizeTag("D"));
    ASSERT_TRUE(language);
    EXPECT_EQ(language->name, "");
    EXPECT_EQ(language->systemLanguage, L::Portuguese);
    // A null entry keeps its place in the list and reads as "". Unlike an id outside the list it
    // is no error, which the log count confirms.
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(1, "D"), "");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(LanguageLookup, StringIdReadsItsTextOrItsFixedValue) {
    Device("Portuguese");
    StringID localized(LocalizeTag("T"), 1);
    EXPECT_EQ(localized.GetString(), "Sair");
    EXPECT_EQ(localized.GetString(L::English), "Quit");

    // A fixed text never touches the language files, so a broken one cannot fail it.
    engine::Resources::AddText("Languages/T/Broken", "]");
    auto fixed = StringID::NotLocalized("Jogar agora");
    // The id and key would resolve to "Sair", so the fixed text shows that they are ignored, not
    // merely unset.
    fixed.id = 1;
    fixed.localizeKey = LocalizeTag("T");
    EXPECT_EQ(fixed.GetString(), "Jogar agora");
    EXPECT_EQ(fixed.GetString(L::English), "Jogar agora");
}

TEST_F(LanguageLookup, StringIdTravelsAsJsonByFieldName) {
    auto j = nlohmann::json::parse(R"({"localizeId": true, "localizeKey": {"tag": "T"}, "id": 1})");
    auto id = j.get<StringID>();
    EXPECT_EQ(id.localizeKey.tag, "T");
    EXPECT_EQ(id.id, 1);
    // Writing and reading back must agree on the field names, or the id would be lost on the way.
    EXPECT_EQ(nlohmann::json(id).get<StringID>().id, 1);
    EXPECT_TRUE(nlohmann::json::object().get<StringID>().localizeId); // localized unless told otherwise
}

TEST(SystemLanguageNames, DeviceNamesAndLocaleCodesMapToTheEngineNumbers) {
    using Kovalto::SystemLanguage;
    struct Case {
        const char* name;
        SystemLanguage expected;
    } cases[] = {
        {"Portuguese", SystemLanguage::Portuguese}, {"portuguese", SystemLanguage::Portuguese},
        {"pt-BR", SystemLanguage::Portuguese},      {"pt_PT", SystemLanguage::Portuguese},
        {"en", SystemLanguage::English},            {"Spanish", SystemLanguage::Spanish},
        {"zh-TW", SystemLanguage::ChineseTraditional}, {"zh-Hans", SystemLanguage::ChineseSimplified},
        {"zh", SystemLanguage::Chinese},            {"Unknown", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},              {"xx-YY", SystemLanguage::Unknown},
    };
    // Case and the separator do not matter, and both Portuguese regions give one language. For
    // Chinese the suffix decides: zh-TW is traditional, zh-Hans simplified and a bare zh plain
    // Chinese.
    for (const auto& c : cases) EXPECT_EQ(Kovalto::SystemLanguageFromName(c.name), c.expected) << c.name;
    // Pins two of the numbers, so inserting or reordering enumerators above them fails here.
    EXPECT_EQ(static_cast<int>(SystemLanguage::Portuguese), 28);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 43);
    EXPECT_EQ(Kovalto::SystemLanguageName(SystemLanguage::SerboCroatian), "SerboCroatian");
    // A number outside the enumeration still gets a name instead of failing.
    EXPECT_EQ(Kovalto::SystemLanguageName(static_cast<SystemLanguage>(99)), "Unknown");
}

} // namespace
} // namespace mirel::test
