// Syncs on the syncer's thread: the caller never waits, a request made while one is queued is
// covered by it, and a failure is reported without counting as synced.
#include "platform/FileSyncer.h"
#include "tests/support/EngineTest.h"
#include "tests/support/SyncGate.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

class FileSyncerTest : public mirel::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        fd = ::open((TempDir() + "/file").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override {
        if (fd >= 0) ::close(fd);
        EngineTest::TearDown();
    }
    void Append(const char* text) { ASSERT_GT(::write(fd, text, strlen(text)), 0); }
    int fd = -1;
};

TEST_F(FileSyncerTest, RequestsAreAnsweredInOrderWithoutTheCallerWaiting) {
    mirel::test::SyncGate gate;
    gate.Close("/file");
    platform::FileSyncer syncer;
    Append("one\n");
    uint64_t first = syncer.Sync(fd);
    ASSERT_TRUE(gate.AwaitHeld()); // the first is under way, held
    Append("two\n");
    uint64_t second = syncer.Sync(fd);
    Append("three\n");
    uint64_t third = syncer.Sync(fd); // queued with the second: one sync covers both
    ::close(fd);                      // the syncer works on its own descriptor
    fd = -1;
    EXPECT_FALSE(syncer.Synced(first));
    EXPECT_FALSE(syncer.Synced(third));
    int enteredBefore = gate.entered();
    gate.Open();
    syncer.Wait();
    EXPECT_TRUE(syncer.Synced(first));
    EXPECT_TRUE(syncer.Synced(second));
    EXPECT_TRUE(syncer.Synced(third));
    EXPECT_EQ(gate.entered() - enteredBefore, 1); // second and third were one sync
    EXPECT_EQ(syncer.TakeError(), "");
}

TEST_F(FileSyncerTest, AFailedSyncIsReportedOnceAndALaterOneCoversItsData) {
    mirel::test::SyncGate gate;
    gate.FailNextWith(ENOSPC, "/file");
    platform::FileSyncer syncer;
    Append("one\n");
    uint64_t failed = syncer.Sync(fd);
    syncer.Wait();
    EXPECT_FALSE(syncer.Synced(failed));
    EXPECT_NE(syncer.TakeError().find(strerror(ENOSPC)), std::string::npos);
    EXPECT_EQ(syncer.TakeError(), "");
    uint64_t again = syncer.Sync(fd);
    syncer.Wait();
    EXPECT_TRUE(syncer.Synced(again));
    EXPECT_TRUE(syncer.Synced(failed));
}

} // namespace
