// The service and device folders are private: folders 0700, files 0600, old ones tightened.
#include "platform/EmbeddedServices.h"
#include "platform/PrivateFolder.h"
#include "tests/support/EngineTest.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Checks on the real file system that folders end up 0700 and files 0600. One test loosens a tree
// by hand and calls Make on it; the other lets the embedded services write their files and close.
// Both then compare the list from Open with an empty one, so a failure prints the offending paths.
// Open gets its modes from Mode, which looks at the entry itself and not at what a link points to.
class PrivateFolder : public mirel::test::EngineTest {
protected:
    static unsigned Mode(const fs::path& p) {
        struct stat st {};
        // A failed lstat gives 0, which equals neither 0700 nor 0600, so an entry that can't be
        // read is listed too. The mask drops the file type but keeps the setuid, setgid and sticky
        // bits.
        return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    // Every folder and file under dir (dir included) that is not private, with its mode.
    static std::vector<std::string> Open(const std::string& dir) {
        std::vector<std::string> open;
        auto check = [&](const fs::path& p) {
            unsigned mode = Mode(p);
            bool folder = fs::is_directory(fs::symlink_status(p));
            if (fs::is_symlink(fs::symlink_status(p))) return;
            // The mode is printed in decimal: 0755 shows as 493, 0644 as 420.
            if (mode != (folder ? 0700u : 0600u)) open.push_back(p.string() + " " + std::to_string(mode));
        };
        // The iterator leaves out dir itself, so it is checked on its own.
        check(dir);
        for (auto& e : fs::recursive_directory_iterator(dir))
            check(e.path());
        return open;
    }
};

TEST_F(PrivateFolder, ExistingFoldersAndFilesAreTightenedButNotThroughLinks) {
    std::string dir = TempDir("old");
    std::string outside = TempDir("outside");
    fs::create_directories(dir + "/clouddb/deep");
    std::ofstream(dir + "/prefs.json") << "{}";
    std::ofstream(dir + "/clouddb/deep/cache.json") << "{}";
    std::ofstream(outside + "/shared.txt") << "x";
    // The modes are set after everything exists, since those given at creation depend on the
    // umask.
    fs::permissions(dir, fs::perms(0755));
    fs::permissions(dir + "/clouddb", fs::perms(0755));
    fs::permissions(dir + "/clouddb/deep", fs::perms(0777));
    fs::permissions(dir + "/prefs.json", fs::perms(0644));
    fs::permissions(dir + "/clouddb/deep/cache.json", fs::perms(0666));
    fs::permissions(outside + "/shared.txt", fs::perms(0644));
    fs::create_symlink(outside + "/shared.txt", dir + "/link");
    // The namespace is needed: inside the fixture the bare name means the fixture's own class.
    ASSERT_TRUE(platform::PrivateFolder::Make(dir));
    EXPECT_EQ(Open(dir), std::vector<std::string>{});
    EXPECT_EQ(Mode(outside + "/shared.txt"), 0644u); // a link's target is not ours to change
    // A missing folder is created private; a file in the way is an error.
    EXPECT_TRUE(platform::PrivateFolder::Make(dir + "/new/inner"));
    EXPECT_EQ(Mode(dir + "/new/inner"), 0700u);
    std::string error;
    EXPECT_FALSE(platform::PrivateFolder::Make(dir + "/prefs.json", &error));
    EXPECT_NE(error.find("prefs.json"), std::string::npos) << error;
}

TEST_F(PrivateFolder, TheEmbeddedServicesKeepTheirFilesPrivate) {
    std::string server = TempDir("server"), device = TempDir("device");
    fs::permissions(server, fs::perms(0755));
    platform::EmbeddedOptions options;
    options.durability = platform::Durability::Flush;
    auto opened = platform::EmbeddedServices::Open(server, device, options);
    ASSERT_TRUE(opened) << opened.error;
    ASSERT_TRUE(opened.services->ServerSet("players/u1/mirel_points", 3));
    opened.services->database()->SetPersistenceEnabled(true);
    opened.services->database()->SetValue("players/u1/name", "Ana", {});
    engine::Engine::RunFrames(4);
    opened.services->Close(); // the snapshot, state and cache files
    // Open would also give an empty list for a folder where nothing was written; this proves there
    // was a file to check.
    EXPECT_TRUE(fs::exists(server + "/clouddb/tree.json"));
    EXPECT_EQ(Open(server), std::vector<std::string>{});
    EXPECT_EQ(Open(device), std::vector<std::string>{});
}

} // namespace
