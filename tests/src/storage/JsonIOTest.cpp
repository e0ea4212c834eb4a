/*
 * Checks writing, reading and deleting JSON files with a small record type that has its own
 * conversion functions. Reading problems surface as one exception type, while a failed write
 * returns false and a failed delete only logs, so callers handle them differently.
 */
#include "src/storage/JsonIO.h"
#include "engine/Application.h"
#include "tests/support/EngineTest.h"

#include <fstream>

using Kovalto::JsonIO;

namespace {
struct Language {
    std::string name;
    std::vector<std::string> texts;
};
void to_json(nlohmann::json& j, const Language& l) {
    j = {{"name", l.name}, {"texts", l.texts}};
}
// Both fields are required: at raises an error for a missing key, and get for a wrong type.
void from_json(const nlohmann::json& j, Language& l) {
    l.name = j.at("name").get<std::string>();
    l.texts = j.at("texts").get<std::vector<std::string>>();
}
} // namespace

class JsonIOTest : public mirel::test::EngineTest {};

TEST_F(JsonIOTest, WritingOverALongerFileLeavesNoRemains) {
    const auto dir = TempDir() + "/nested/folder"; // created on demand
    // The second text has 7 characters against 5000, so writing in place without shortening the
    // file would leave the old tail behind.
    ASSERT_TRUE(JsonIO::WriteToFile(dir, "lang.json", std::string(5000, 'x')));
    ASSERT_TRUE(JsonIO::WriteToFile(dir, "lang.json", "{\"a\":1}"));
    EXPECT_EQ(mirel::test::ReadAll(dir + "/lang.json"), "{\"a\":1}");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1); // no temporary left
}

TEST_F(JsonIOTest, SavesIndentedAndLoadsBack) {
    const auto dir = TempDir();
    Language pt{"Português", {"Olá", "Sair"}};
    ASSERT_TRUE(JsonIO::Save(dir, "pt.json", pt));
    const auto text = mirel::test::ReadAll(dir + "/pt.json");
    // Two spaces of indentation, and accented letters are written as they are, not as escapes.
    EXPECT_NE(text.find("\n  \"name\": \"Português\""), std::string::npos) << text;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the mark.
    EXPECT_NE(text.rfind("\xEF\xBB\xBF", 0), 0u); // no byte-order mark
    auto back = JsonIO::Load<Language>(dir + "/pt.json");
    EXPECT_EQ(back.name, pt.name);
    EXPECT_EQ(back.texts, pt.texts);

    // Files are written without the mark, but one that has it must still load.
    std::ofstream(dir + "/bom.json") << "\xEF\xBB\xBF{\"name\":\"x\",\"texts\":[]}";
    EXPECT_EQ(JsonIO::Load<Language>(dir + "/bom.json").name, "x");
    EXPECT_EQ(JsonIO::FromJson<Language>(R"({"name":"y","texts":["a"]})").texts.size(), 1u);
}

TEST_F(JsonIOTest, BadInputGivesClearErrors) {
    const auto dir = TempDir();
    EXPECT_THROW(JsonIO::Load<Language>(dir + "/missing.json"), Kovalto::JsonIOError);
    // This text is cut off, and the next is valid JSON with a number for the name. Both give the
    // same exception type as a missing file.
    EXPECT_THROW(JsonIO::FromJson<Language>("{\"name\":"), Kovalto::JsonIOError);
    EXPECT_THROW(JsonIO::FromJson<Language>("{\"name\":1,\"texts\":[]}"), Kovalto::JsonIOError);
    // A folder where the file should be: the write fails and says so.
    std::filesystem::create_directories(dir + "/taken.json");
    EXPECT_FALSE(JsonIO::WriteToFile(dir, "taken.json", "{}"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(JsonIOTest, DeleteExistsAndPaths) {
    // GetFilePath builds on this folder, so it is pointed at the temporary one first.
    engine::Application::persistentDataPath = TempDir();
    const auto path = JsonIO::GetFilePath("a.json");
    EXPECT_EQ(path, engine::Application::persistentDataPath + "/a.json");
    EXPECT_FALSE(JsonIO::FileExists(path));
    ASSERT_TRUE(JsonIO::WriteToFile(engine::Application::persistentDataPath, "a.json", "[]"));
    EXPECT_TRUE(JsonIO::FileExists(path));
    JsonIO::Delete(path);
    EXPECT_FALSE(JsonIO::FileExists(path));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // Deleting a file that is already gone logs an error and does not throw.
    JsonIO::Delete(path);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "File is not found!!"));
}
