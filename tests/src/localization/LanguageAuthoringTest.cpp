/*
 * Saves and removes language files through LocalizeLanguageManager, working in a temporary data
 * folder. Three things have to move together: the file on disk, the texts served by id, and the
 * language's entry in the settings. Every test starts with only an English text for tag "T" while
 * the device is set to Portuguese, so id 0 reads "Hello" until a Portuguese file is saved. Refused
 * names and failed writes must leave that starting state untouched.
 */
#include "LocalizationFixture.h"

#include "src/localization/LocalizeLanguageManager.h"

#include <filesystem>
#include <fstream>

namespace mirel::test {
namespace {

namespace fs = std::filesystem;
using Kovalto::LocalizeLanguageManager;
using Kovalto::LocalizeLanguage::Language;
using Kovalto::Tag::LocalizeTag;

class LanguageAuthoring : public LocalizationTest {
protected:
    // The data path is set before a test asks for the languages folder, because that folder is
    // derived from it. The English text goes into the in-memory resources, not onto the disk, so
    // the folder starts without files.
    void SetUp() override {
        LocalizationTest::SetUp();
        engine::Application::persistentDataPath = TempDir();
        UseSettings({"T"});
        AddFile("T", "English", L::English, {"Hello"});
        Device("Portuguese");
    }
    // Builds the expected location by hand, for example "<languages folder>/T/Portuguese.txt", so
    // that the tests pin the layout on disk.
    static std::string FileOf(const std::string& tag, const std::string& name) {
        return LocalizeLanguageManager::pathLanguages() + "/" + tag + "/" + name + ".txt";
    }
};

TEST_F(LanguageAuthoring, FilesLiveUnderTheDataFolder) {
    EXPECT_EQ(LocalizeLanguageManager::pathLanguages(),
              (fs::path(engine::Application::persistentDataPath) / "QuandorApi/Core/Scripts/LocalizeLanguage/Resources/Languages")
                  .generic_string());
}

TEST_F(LanguageAuthoring, SavingWritesTheFileAndServesItAtOnce) {
    // Reading before the save matters: the default-language answer has already been given once,
    // and the save must still take effect on the next read.
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(0, "T"), "Hello");
    Language pt("Portuguese", "T", L::Portuguese, {"Olá", "Pontuação"});
    ASSERT_TRUE(LocalizeLanguageManager::SaveLanguage(pt, "T"));

    auto text = ReadAll(FileOf("T", "Portuguese"));
    // Indented, members in file order.
    EXPECT_EQ(text.rfind("{\n    \"name\": \"Portuguese\",\n    \"tag\": \"T\",\n    \"systemLanguage\": 28,\n    \"texts\": [", 0), 0u)
        << text;
    // Parsing the written text back shows that nothing is lost, including the accented characters.
    // The texts are held through a pointer, so both sides are dereferenced to compare the
    // contents.
    auto back = Language::Parse(text);
    EXPECT_EQ(back.tag, "T");
    EXPECT_EQ(back.systemLanguage, L::Portuguese);
    EXPECT_EQ(*back.texts, *pt.texts);

    // Id 1 exists only in the Portuguese texts, as the English file has a single entry, so this
    // answer cannot come from the default language.
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(1, "T"), "Pontuação");
    EXPECT_TRUE(Settings::ContainsLanguage(L::Portuguese, "T"));

    // Saving the same language again replaces it; the settings keep one entry.
    ASSERT_TRUE(LocalizeLanguageManager::SaveLanguage(Language("Portuguese", "T", L::Portuguese, {"Oi"}), "T"));
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(0, "T"), "Oi");
    EXPECT_EQ(Settings::GetAllLanguage("T").size(), 1u);
    // No temporary file may stay next to the real one after a successful save.
    EXPECT_FALSE(fs::exists(FileOf("T", "Portuguese") + ".tmp"));
}

TEST_F(LanguageAuthoring, RemovingDropsTheFileTheTextsAndTheSettingsEntry) {
    Language pt("Portuguese", "T", L::Portuguese, {"Olá"});
    ASSERT_TRUE(LocalizeLanguageManager::SaveLanguage(pt, "T"));
    // This overload gets only the language and the tag and has to find the file from them; the
    // later call passes the whole Language instead.
    LocalizeLanguageManager::RemoveLanguage(L::Portuguese, LocalizeTag("T"));
    EXPECT_FALSE(fs::exists(FileOf("T", "Portuguese")));
    EXPECT_FALSE(Settings::ContainsLanguage(L::Portuguese, "T"));
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(0, "T"), "Hello"); // back to the default language
    EXPECT_FALSE(log.Contains("File is not found!!"));

    // The file is already gone, so removing it again reports an error.
    LocalizeLanguageManager::RemoveLanguage(pt, LocalizeTag("T"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "File is not found!!"));
    // The log is emptied so that the next check cannot pass on the message of the previous
    // removal. Spanish was never saved at all.
    log.Clear();
    LocalizeLanguageManager::RemoveLanguage(L::Spanish, LocalizeTag("T"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "File is not found!!"));
}

TEST_F(LanguageAuthoring, NamesThatWouldLeaveTheLanguagesFolderAreRefused) {
    // Separators of both kinds and a bare ".." are refused as names. The log is cleared for each
    // name, so the count shows exactly one error per refusal.
    for (const char* name : {"../../escape", "a/b", "..", "c\\d"}) {
        log.Clear();
        EXPECT_FALSE(LocalizeLanguageManager::SaveLanguage(Language(name, "T", L::Portuguese, {"x"}), "T")) << name;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << name;
    }
    // The tag becomes a folder name, so it is held to the same rule as the language name, and an
    // empty tag is refused as well.
    EXPECT_FALSE(LocalizeLanguageManager::SaveLanguage(Language("Portuguese", "T", L::Portuguese, {"x"}), "../T"));
    EXPECT_FALSE(LocalizeLanguageManager::SaveLanguage(Language("Portuguese", "", L::Portuguese, {"x"}), ""));
    EXPECT_FALSE(Settings::ContainsLanguage(L::Portuguese, "T"));
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(0, "T"), "Hello");

    // Nothing was written anywhere under the data folder.
    for (auto& entry : fs::recursive_directory_iterator(engine::Application::persistentDataPath))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();

    // And removing with such a name deletes nothing.
    auto outside = fs::path(engine::Application::persistentDataPath) / "keep.txt";
    { std::ofstream(outside) << "x"; }
    LocalizeLanguageManager::RemoveLanguage(Language("../../../../../keep", "T", L::French, {}), LocalizeTag("T"));
    EXPECT_TRUE(fs::exists(outside));
}

TEST_F(LanguageAuthoring, AnUnwritableFolderReportsFailureAndChangesNothing) {
    // A file where the tag's folder should be.
    fs::create_directories(LocalizeLanguageManager::pathLanguages());
    { std::ofstream(LocalizeLanguageManager::pathLanguages() + "/T") << "x"; }
    // The folder for "T" cannot be created because a plain file has that name. The save must
    // report this and stop before the texts or the settings change, or the app would serve a
    // language that is gone after a restart.
    EXPECT_FALSE(LocalizeLanguageManager::SaveLanguage(Language("Portuguese", "T", L::Portuguese, {"Olá"}), "T"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "could not be written"));
    EXPECT_EQ(LocalizeLanguageManager::GetStringId(0, "T"), "Hello");
    EXPECT_FALSE(Settings::ContainsLanguage(L::Portuguese, "T"));
}

} // namespace
} // namespace mirel::test
