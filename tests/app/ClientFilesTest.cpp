// What the client leaves on disk is its user's only: every folder 0700 and every file 0600 under
// the data and server folders (sessions, database, preferences, the log, the backend's SQLite,
// analytics records).
#include "tests/app/KilledClient.h"
#include "tests/support/EngineTest.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using mirel::test::ChildRun;

class ClientFiles : public mirel::test::EngineTest {};

TEST_F(ClientFiles, TheDataAndServerFoldersAreReadableByTheirOwnerOnly) {
    std::string base = TempDir("private");
    mirel::test::ClientFolders folders{base + "/device", base + "/server"};
    // An older version's folder, open to everyone, is tightened at start.
    fs::create_directories(folders.dataDir);
    std::ofstream(folders.dataDir + "/console_history") << "screen\n";
    fs::permissions(folders.dataDir, fs::perms(0755));
    fs::permissions(folders.dataDir + "/console_history", fs::perms(0644));
    for (std::string script : {mirel::test::SignUpScript(), mirel::test::WinScript(1, 1) + "quit\n"}) {
        ChildRun run;
        run.script = mirel::test::WriteScript(base + "/script.mirel", script);
        mirel::test::Execute(folders, run);
        ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status;
    }
    std::vector<std::string> seen, open;
    for (const std::string& dir : {folders.dataDir, folders.serverDir}) {
        std::vector<fs::path> paths{dir};
        for (auto& e : fs::recursive_directory_iterator(dir))
            paths.push_back(e.path());
        for (auto& p : paths) {
            struct stat st {};
            ASSERT_EQ(::lstat(p.c_str(), &st), 0) << p;
            if (S_ISLNK(st.st_mode)) continue;
            unsigned want = S_ISDIR(st.st_mode) ? 0700 : 0600;
            seen.push_back(fs::relative(p, base).string());
            if ((st.st_mode & 07777) != want)
                open.push_back(fs::relative(p, base).string() + " " + fmt::format("{:o}", st.st_mode & 07777));
        }
    }
    EXPECT_EQ(open, std::vector<std::string>{});
    // The files that matter were there to be checked.
    for (std::string name : {"device/prefs.json", "device/mirel.log", "device/auth/session.json",
                             "server/clouddb/tree.json", "server/backend/backend.sqlite"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name << " in\n"
                                                                        << fmt::format("{}", fmt::join(seen, "\n"));
}

} // namespace
