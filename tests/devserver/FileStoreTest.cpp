/*
 * Checks how the server picks the file for a "/files" address: a staged failure comes first, then
 * the server's own folder, then the shipped content. Tests change the store directly through
 * `server->files()` and look at the effect over HTTP with Fetch. The same path rule has to hold on
 * both ways in.
 */
#include "devserver/FileStore.h"
#include "devserver/DevServer.h"
#include "engine/net/WebRequest.h"
#include "tests/support/NetTest.h"

using mirel::devserver::FileStore;

namespace {

class FileStoreTest : public mirel::test::NetTest {
protected:
    // A fresh folder for each test, so files put there cannot hide shipped ones in another test.
    mirel::devserver::DevServerOptions ServerOptions() override {
        mirel::devserver::DevServerOptions o;
        o.serverDir = TempDir("server");
        return o;
    }
    // Runs the engine until the request is done, so callers can read status and text at once.
    std::shared_ptr<engine::WebRequest> Fetch(const std::string& path) {
        auto request = engine::WebRequest::Get(Url(path));
        auto wait = request->SendWebRequest();
        EXPECT_TRUE(RunUntil([&] { return request->isDone(); }));
        return request;
    }
};

TEST_F(FileStoreTest, ServesTheServerFolderFirstThenTheShippedFilesAndStagedFailuresOnce) {
    const std::string pack = "/files/mirel-levels/levels/LevelPack.json";
    auto shipped = Fetch(pack);
    EXPECT_EQ(shipped->responseCode(), 200);
    EXPECT_NE(shipped->text().find("\"Level_40\""), std::string::npos);

    // The store's paths leave out the "/files" prefix that the HTTP address has.
    server->files().FailNext("/mirel-levels/levels/LevelPack.json", 404);
    EXPECT_EQ(Fetch(pack)->responseCode(), 404);
    EXPECT_EQ(Fetch(pack)->responseCode(), 200);

    ASSERT_TRUE(server->files().Put("/mirel-levels/levels/LevelPack.json", "{}"));
    EXPECT_EQ(Fetch(pack)->text(), "{}");
    // Remove takes away only the copy in the server's folder, so the shipped file shows through
    // again.
    ASSERT_TRUE(server->files().Remove("/mirel-levels/levels/LevelPack.json"));
    EXPECT_NE(Fetch(pack)->text(), "{}");
    EXPECT_EQ(Fetch("/files/mirel-levels/nothing.json")->responseCode(), 404);
}

TEST_F(FileStoreTest, PathsNeverLeaveTheFileFolders) {
    // Besides "..", the rule refuses empty and "." segments, a missing leading slash, spaces and
    // percent signs.
    for (const char* path :
         {"/../CMakeLists.txt", "/a/../../x", "/a//b", "/", "", "a/b", "/a b", "/a/./b", "/%2e%2e/x"})
        EXPECT_FALSE(FileStore::SafePath(path)) << path;
    EXPECT_TRUE(FileStore::SafePath("/mirel-levels/levels/LevelPack.json"));
    // Get and Put check the path themselves and do not rely on the caller having asked SafePath.
    EXPECT_EQ(server->files().Get("/../../content/resources/GameSettings.json").status, 400);
    EXPECT_FALSE(server->files().Put("/../escape", "x"));
    // Through HTTP as well, whatever the client sends.
    for (const char* path :
         {"/files/..%2F..%2FCMakeLists.txt", "/files/mirel-levels/%2E%2E/%2E%2E/README.md"})
        EXPECT_GE(Fetch(path)->responseCode(), 400) << path;
}

} // namespace
