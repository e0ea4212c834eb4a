// The database client: listeners, local events, offline queueing, latency, faults, two devices.
#include "tests/support/CloudTest.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

using nlohmann::json;

namespace {

// Drives the database client through the simulated services that the fixture base provides,
// checking what a caller sees on each side of the link. A call on db() changes the local view
// first; listeners hear of it on a later frame, and the write's own callback waits for the
// server's answer. Time passes only as the tests run frames, so a test sets latency, link or fault
// first, makes its calls, runs frames and then compares. ServerGet and ServerSet go to the
// server's data directly, which tells a local guess from a stored value. Tests that restart or
// reopen rely on the same device and server folders being used again.
class CloudDbClient : public mirel::test::CloudTest {
protected:
    // Records every call of a listener.
    struct Recorder {
        // Failed calls are kept too, so a test on errors looks here and not at values().
        std::vector<platform::DataResult> calls;
        platform::DataCallback cb() {
            // The callback holds a plain pointer to this recorder, so the recorder must stay in
            // place, neither moved nor destroyed, while events can still arrive.
            return [this](const platform::DataResult& r) { calls.push_back(r); };
        }
        // Drops the success flag and the error; an absent path shows up as null in the list.
        std::vector<json> values() const {
            std::vector<json> v;
            for (auto& c : calls)
                v.push_back(c.value);
            return v;
        }
    };
};

TEST_F(CloudDbClient, ListenersFireAtSubscribeAndOnRealChangesOnly) {
    Recorder rec;
    int id = db()->AddValueListener("score", rec.cb());
    EXPECT_TRUE(rec.calls.empty()); // never inside the call
    Frames(3);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_TRUE(rec.calls[0].isSuccess);
    // An absent path is a successful answer with nothing in it, not an error.
    EXPECT_FALSE(rec.calls[0].exists);
    EXPECT_TRUE(rec.calls[0].value.is_null());

    SetNow("score", 5);
    SetNow("score", 5);   // same value: no event
    SetNow("score", 5.0); // same number: no event
    SetNow("other", 1);   // unrelated path: no event
    SetNow("score", 7);
    Frames(2);
    // Four writes to score give only two events after the first null: 5 from the first and 7 from
    // the last. The comparison is by number, so this list could not tell 5 from 5.0; it is its
    // length that proves the repeats were silent.
    EXPECT_EQ(rec.values(), (std::vector<json>{nullptr, 5, 7}));

    db()->RemoveValueListener(id);
    SetNow("score", 8);
    Frames(2);
    // Still null, 5 and 7: the 8 was written after the removal.
    EXPECT_EQ(rec.calls.size(), 3u);
}

TEST_F(CloudDbClient, ChangesReachListenersOnTheirPathAncestorsAndDescendantsOnly) {
    // Seeded before anyone subscribes, so the first event of each listener under "a" already
    // carries data.
    SetNow("a", {{"b", {{"c", 1}}}, {"d", 1}});
    Recorder root, a, ab, abc, ad, other;
    db()->AddValueListener("", root.cb());
    db()->AddValueListener("a", a.cb());
    db()->AddValueListener("a/b", ab.cb());
    db()->AddValueListener("a/b/c", abc.cb());
    db()->AddValueListener("a/d", ad.cb());
    db()->AddValueListener("z", other.cb());
    Frames(3);
    // Replaces the whole of a/b, though only the leaf c differs, from 1 to 2.
    SetNow("a/b", {{"c", 2}});
    Frames(2);
    // One event at subscribe and one for the change; the same count holds for "a" and "a/b".
    EXPECT_EQ(root.calls.size(), 2u);
    EXPECT_EQ(a.calls.size(), 2u);
    EXPECT_EQ(ab.calls.size(), 2u);
    // This listener sits below the written path, so its new value has to be picked out of the
    // written object.
    EXPECT_EQ(abc.values(), (std::vector<json>{1, 2}));
    EXPECT_EQ(ad.calls.size(), 1u); // a sibling below a changed ancestor did not change
    EXPECT_EQ(other.calls.size(), 1u);
    // An ancestor's event carries its full subtree, with the untouched d beside the new c.
    EXPECT_EQ(a.calls.back().rawJson, R"({"b":{"c":2},"d":1})");
}

TEST_F(CloudDbClient, LocalEventsComeBeforeTheServerConfirms) {
    // Long enough that the two frames run after the write cannot bring a confirmation, so an event
    // seen by then can only be local.
    cloud().SetLatencyFrames(10);
    std::vector<std::string> order;
    db()->AddValueListener("n",
                           [&](const platform::DataResult& r) { order.push_back("event " + r.rawJson); });
    // Lets the subscription's own answer come back first, so that "event null" is in the list
    // before the write.
    RunFor(1);
    bool done = false;
    db()->SetValue("n", 1, [&](const platform::WriteResult& r) {
        EXPECT_TRUE(r.isSuccess);
        order.push_back("confirmed");
        done = true;
    });
    EXPECT_FALSE(done);
    Frames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"event null", "event 1"}));
    EXPECT_EQ(cloud().ServerGet("n"), json()); // not there yet
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return done; }, 5));
    EXPECT_EQ(order, (std::vector<std::string>{"event null", "event 1", "confirmed"}));
    EXPECT_EQ(cloud().ServerGet("n"), 1);
}

TEST_F(CloudDbClient, LatencyInSecondsHoldsEveryAnswer) {
    cloud().SetLatencySeconds(0.5);
    bool done = false;
    db()->SetValue("x", 1, [&](const platform::WriteResult&) { done = true; });
    // Short of the first 0.5 s leg, so the write has not even reached the server.
    RunFor(0.4);
    EXPECT_FALSE(done);
    RunFor(0.7); // 0.5 s up, 0.5 s down
    EXPECT_TRUE(done);
}

// Busy says whether an answer is on its way by itself; what waits for a cut link is not.
TEST_F(CloudDbClient, TheServicesAreBusyWhileAnAnswerTravels) {
    cloud().SetLatencySeconds(0.5);
    EXPECT_FALSE(cloud().Busy());
    bool done = false;
    db()->SetValue("x", 1, [&](const platform::WriteResult&) { done = true; });
    // Busy at once, before any frame has run.
    EXPECT_TRUE(cloud().Busy());
    // The write arrived at 0.5 s and its answer is due at 1.0 s, so 0.7 s falls on the return leg.
    RunFor(0.7); // on its way back
    EXPECT_TRUE(cloud().Busy());
    RunFor(0.5);
    EXPECT_TRUE(done);
    EXPECT_FALSE(cloud().Busy());

    cloud().SetLink(platform::LinkState::Down);
    db()->SetValue("y", 2, nullptr);
    EXPECT_FALSE(cloud().Busy());
    cloud().SetLink(platform::LinkState::Up);
    // The waiting write counts as travelling as soon as the link is back, again without a frame in
    // between.
    EXPECT_TRUE(cloud().Busy());
    // Covers a full round trip of 1.0 s, counted from the moment the link came up.
    RunFor(1.2);
    EXPECT_FALSE(cloud().Busy());
}

TEST_F(CloudDbClient, OfflineReadsComeFromTheCacheAndWritesWaitInOrder) {
    SetNow("cached", {{"v", 1}});
    GetNow("cached");
    cloud().SetLink(platform::LinkState::Down);

    // Only the parent was read, yet its child can be answered from the same cached data.
    auto hit = GetNow("cached/v");
    EXPECT_TRUE(hit.isSuccess);
    EXPECT_EQ(hit.value, 1);
    // With no link and nothing cached, the client cannot know whether the path is empty, so the
    // read fails instead of answering null.
    auto miss = GetNow("never/read");
    EXPECT_FALSE(miss.isSuccess);
    EXPECT_NE(miss.error.find("Network error"), std::string::npos);

    // Each callback adds its own number, so the list shows the order of the confirmations as well
    // as their count.
    std::vector<int> confirmed;
    db()->SetValue("q", 1, [&](const platform::WriteResult& r) {
        if (r.isSuccess) confirmed.push_back(1);
    });
    db()->SetValue("q", 2, [&](const platform::WriteResult& r) {
        if (r.isSuccess) confirmed.push_back(2);
    });
    // An update at the root reaches two separate paths in one write. Nothing is stored at r, so
    // the increment counts from zero and leaves 1.
    db()->UpdateChildren("", {{"q", 3}, {"r", platform::ICloudDatabase::Increment(1)}},
                         [&](const platform::WriteResult& r) {
                             if (r.isSuccess) confirmed.push_back(3);
                         });
    RunFor(2);
    EXPECT_TRUE(confirmed.empty());
    EXPECT_EQ(cloud().ServerGet("q"), json());
    auto local = GetNow("q"); // the device sees its own writes
    EXPECT_TRUE(local.isSuccess);
    // The three queued writes apply in order on the local view, 1, then 2, then 3, and the last
    // one shows.
    EXPECT_EQ(local.value, 3);

    cloud().SetLink(platform::LinkState::Up);
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return confirmed.size() == 3; }, 5));
    EXPECT_EQ(confirmed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(cloud().ServerGet("q"), 3);
    EXPECT_EQ(cloud().ServerGet("r"), 1);
}

TEST_F(CloudDbClient, GoingOfflineAndOnlineCatchesUpAndRefreshesAWatch) {
    SetNow("clients/u1/device_id", "phone-a");
    GetNow("clients/u1/device_id");
    db()->GoOffline();
    // Meanwhile the server changes (another phone, the console).
    ASSERT_TRUE(cloud().ServerSet("clients/u1/device_id", "phone-b"));
    Recorder rec;
    db()->AddValueListener("clients/u1/device_id", rec.cb());
    Frames(3);
    EXPECT_EQ(rec.values(), (std::vector<json>{"phone-a"})); // from the cache while offline
    // Queued on a sibling of the watched path, so it must reach the server without adding an event
    // to the recorder.
    db()->SetValue("clients/u1/coins", 10, {});
    db()->GoOnline();
    Frames(4);
    // Going online adds just the value that differs; phone-a is not reported a second time.
    EXPECT_EQ(rec.values(), (std::vector<json>{"phone-a", "phone-b"}));
    EXPECT_EQ(cloud().ServerGet("clients/u1/coins"), 10);
}

TEST_F(CloudDbClient, AFailedWriteIsReportedAndTheLocalViewReverts) {
    SetNow("w", 1);
    Recorder rec;
    db()->AddValueListener("w", rec.cb());
    Frames(2);
    // Set only after the listener has its first value, so that the fault hits the write and not
    // the subscription.
    cloud().FailNextOperation("Permission denied");
    auto r = SetNow("w", 2);
    EXPECT_FALSE(r.isSuccess);
    EXPECT_EQ(r.error, "Permission denied");
    Frames(2);
    // The stored 1, then the local 2 shown ahead of the answer, then 1 again when the refusal
    // undoes it.
    EXPECT_EQ(rec.values(), (std::vector<json>{1, 2, 1}));
    EXPECT_EQ(GetNow("w").value, 1);
    EXPECT_TRUE(SetNow("w", 3).isSuccess); // one-shot: the next one goes through
}

TEST_F(CloudDbClient, AFailedReadReportsTheError) {
    SetNow("r", 1);
    cloud().FailNextOperation("Permission denied");
    auto r = GetNow("r");
    EXPECT_FALSE(r.isSuccess);
    EXPECT_EQ(r.error, "Permission denied");
    // The fault was used up by the read before it.
    EXPECT_TRUE(GetNow("r").isSuccess);
}

TEST_F(CloudDbClient, AListenerCancelledByTheServerReportsOnceAndIsRemoved) {
    // Set before subscribing, so that the listener's own request is the one refused.
    cloud().FailNextOperation("Permission denied");
    Recorder rec;
    db()->AddValueListener("secret", rec.cb());
    Frames(4);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_FALSE(rec.calls[0].isSuccess);
    EXPECT_EQ(rec.calls[0].error, "Permission denied");
    SetNow("secret", 1);
    Frames(3);
    // The path has a value now, but the listener is gone, so the error stays its only call.
    EXPECT_EQ(rec.calls.size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "cancelled"));
}

TEST_F(CloudDbClient, AnotherPhoneSeesTheChanges) {
    // A second client of the same server, with a device folder of its own.
    auto phoneB = cloud().AddDevice(TempDir("deviceB"));
    Recorder rec;
    phoneB.database->AddValueListener("clients/u1", rec.cb());
    Frames(3);
    SetNow("clients/u1", {{"device_id", "A"}});
    Frames(3);
    // The first call is the empty path at subscribe, the second is the write made by the other
    // device.
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[1].value, json({{"device_id", "A"}}));
    // B writes, A reads the server's value.
    auto w = SetNow("clients/u1/device_id", "B", phoneB.database.get());
    EXPECT_TRUE(w.isSuccess);
    EXPECT_EQ(GetNow("clients/u1/device_id").value, "B");
}

TEST_F(CloudDbClient, PendingIncrementsRebaseOnNewServerValues) {
    auto phoneB = cloud().AddDevice(TempDir("deviceB"));
    SetNow("points", 10);
    Recorder rec;
    db()->AddValueListener("points", rec.cb());
    Frames(3);
    db()->GoOffline();
    db()->SetValue("points", platform::ICloudDatabase::Increment(5), {});
    Frames(2);
    // A local estimate: the last known 10 plus the pending 5.
    EXPECT_EQ(rec.values().back(), 15);
    // Changes the server while the first device is offline, so its estimate of 15 rests on an
    // outdated base.
    SetNow("points", 100, phoneB.database.get());
    db()->GoOnline();
    RunFor(0.5);
    // What is sent is the increment and not the computed 15, so the server works out 100 + 5.
    EXPECT_EQ(cloud().ServerGet("points"), 105);
    EXPECT_EQ(rec.values().back(), 105);
}

TEST_F(CloudDbClient, ReferencesOnAClosedDatabaseReportItAsClosed) {
    // The doubled slash counts as one, as the path below shows.
    auto ref = db()->Root().Child("a//b").Child("c");
    EXPECT_EQ(ref.Path(), "a/b/c");
    EXPECT_EQ(ref.Key(), "c");
    EXPECT_EQ(ref.Parent().Path(), "a/b");
    std::optional<platform::WriteResult> w;
    ref.SetValue(1, [&](const platform::WriteResult& r) { w = r; });
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return w.has_value(); }, 5));
    EXPECT_TRUE(w->isSuccess);

    auto holder = db(); // the app may still hold the client after the service closed
    CloseCloud();
    std::optional<platform::DataResult> got;
    holder->GetValue("a/b/c", [&](const platform::DataResult& r) { got = r; });
    std::optional<platform::WriteResult> set;
    holder->SetValue("a/b/c", 2, [&](const platform::WriteResult& r) { set = r; });
    // Even with the services closed, the error comes through the callback once frames run.
    Frames(2);
    ASSERT_TRUE(got && set);
    EXPECT_EQ(got->error, "Database is closed.");
    EXPECT_EQ(set->error, "Database is closed.");
    // Leaves the fixture with open services, as the test found it.
    OpenCloud();
}

} // namespace

namespace {

TEST_F(CloudDbClient, WithPersistenceTheCacheAndUnsentWritesOutliveARestart) {
    db()->SetPersistenceEnabled(true);
    SetNow("kept", {{"a", 1}});
    cloud().SetLink(platform::LinkState::Down);
    db()->SetValue("queued", 7, {});
    db()->SetValue("kept/b", platform::ICloudDatabase::Increment(2), {});
    Frames(2);
    Restart(); // the app quits with two writes never sent
    db()->SetPersistenceEnabled(true);
    // Cut again before this test runs another frame, so the restored writes cannot leave and the
    // read has to come from the device folder.
    cloud().SetLink(platform::LinkState::Down);
    auto cached = GetNow("kept");
    ASSERT_TRUE(cached.isSuccess) << cached.error;
    // The a comes from the cache and the b from the queued increment, 0 + 2, laid over it.
    EXPECT_EQ(cached.value, json({{"a", 1}, {"b", 2}}));
    EXPECT_EQ(cloud().ServerGet("queued"), json());
    cloud().SetLink(platform::LinkState::Up);
    RunFor(0.5);
    EXPECT_EQ(cloud().ServerGet("queued"), 7);
    EXPECT_EQ(cloud().ServerGet("kept/b"), 2);

    // Turning it off forgets the device cache.
    db()->SetPersistenceEnabled(false);
    Restart();
    cloud().SetLink(platform::LinkState::Down);
    // With the link down, a success here could only come from a cache that should be gone.
    EXPECT_FALSE(GetNow("kept").isSuccess);
}

// The cache may be off, but what the app wrote is kept until the server has it: a point shown on
// screen outlives a quit or a crash while offline.
TEST_F(CloudDbClient, WithoutPersistenceUnsentWritesStillOutliveTheAppAndAreSentOnce) {
    SetNow("read", 1);
    SetNow("count", 1);
    cloud().SetLink(platform::LinkState::Down);
    db()->SetValue("queued", 7, {});
    db()->SetValue("count", platform::ICloudDatabase::Increment(1), {});
    // Keys of an update may be deeper paths: "a/x" sets x inside a.
    db()->UpdateChildren("", {{"a/x", 1}, {"b", 2}}, {});
    Frames(2);
    Restart();
    cloud().SetLink(platform::LinkState::Down);
    // Nothing of the cache is kept, but the queued writes are there, in the local view too.
    EXPECT_FALSE(GetNow("read").isSuccess);
    EXPECT_EQ(GetNow("queued").value, 7);
    EXPECT_EQ(cloud().ServerGet("queued"), json());
    // A second restart before anything was sent, so the queue has to survive being loaded and kept
    // again.
    Restart();
    cloud().SetLink(platform::LinkState::Up);
    RunFor(0.5);
    EXPECT_EQ(cloud().ServerGet("queued"), 7);
    // The first 1 plus one increment. Sending it once for each start would give more.
    EXPECT_EQ(cloud().ServerGet("count"), 2);
    EXPECT_EQ(cloud().ServerGet("a"), json({{"x", 1}}));
    EXPECT_EQ(cloud().ServerGet("b"), 2);
    // Answered writes are struck off: the next start sends nothing again.
    SetNow("count", 10);
    Restart();
    RunFor(0.5);
    // Sending the old increment again would turn the 10 into 11.
    EXPECT_EQ(cloud().ServerGet("count"), 10);
}

// Killed after the server applied a write but before its answer arrived: the write is sent again
// at the next start and the server, which has it, does not apply it twice.
TEST_F(CloudDbClient, AWriteResentAfterACrashIsNotAppliedTwice) {
    SetNow("count", 1);
    cloud().SetLatencyFrames(5);
    std::optional<platform::WriteResult> done;
    db()->SetValue("count", platform::ICloudDatabase::Increment(1), [&](const platform::WriteResult& r) { done = r; });
    // With five frames each way, the write arrives by frame 5 and its answer is due around frame
    // 10; frame 8 falls between the two.
    Frames(8);
    ASSERT_EQ(cloud().ServerGet("count"), 2);
    ASSERT_FALSE(done);
    cloud().SetLink(platform::LinkState::Down);
    db()->SetValue("other", platform::ICloudDatabase::Increment(1), {}); // never reached the server
    Frames(2);
    // The two folders as the crash leaves them.
    std::string server = TempDir("crashed-server"), device = TempDir("crashed-device");
    // Copied while the services are still open, so no orderly close has touched these files.
    std::filesystem::copy(serverDir, server, std::filesystem::copy_options::recursive);
    std::filesystem::copy(deviceDir, device, std::filesystem::copy_options::recursive);
    // The lock file came along with the copy, and the copied folder has no holder.
    std::filesystem::remove(server + "/LOCK");
    auto again = platform::EmbeddedServices::Open(server, device, CloudOptions());
    ASSERT_TRUE(again) << again.error;
    RunFor(0.5);
    // 1 + 1; applying the resent increment again would give 3.
    EXPECT_EQ(again.services->ServerGet("count"), 2);
    EXPECT_EQ(again.services->ServerGet("other"), 1); // the queue was sent again
    // A write made after the resend is applied as usual.
    again.services->database()->SetValue("count", platform::ICloudDatabase::Increment(5), {});
    RunFor(0.5);
    // 2 + 5: recognising the resent write must not swallow a new increment on the same path.
    EXPECT_EQ(again.services->ServerGet("count"), 7);
    // Opened by the test itself and not by the fixture, so the test closes it.
    again.services->Close();
}

// The queue's last line torn by a crash mid-append, and a damaged line, lose only themselves.
TEST_F(CloudDbClient, ADamagedWriteQueueLineIsSkipped) {
    // Keeps both writes in the queue file, away from the server.
    cloud().SetLink(platform::LinkState::Down);
    db()->SetValue("first", 1, {});
    db()->SetValue("second", 2, {});
    Frames(2);
    // Closed before the file is edited, so that the client does not write to it meanwhile.
    CloseCloud();
    std::string path = deviceDir + "/clouddb/queue.log";
    std::string text = mirel::test::ReadAll(path);
    auto firstWrite = text.find("\"first\"");
    ASSERT_NE(firstWrite, std::string::npos) << text;
    // The match starts at the opening quote, so +2 is the i of first. A raw control character
    // inside a string is not allowed in JSON, which spoils this line alone.
    text[firstWrite + 2] = '\x01'; // not JSON any more
    // Writes the file anew with the damaged text, then a record that breaks off in the middle with
    // no line end. The stream is a temporary, so the file is closed before the services open.
    std::ofstream(path, std::ios::binary) << text << "{\"n\":99,\"ms\":0,\"w\":[[\"torn\"";
    OpenCloud();
    RunFor(0.5);
    EXPECT_EQ(cloud().ServerGet("first"), json());
    // The whole line between the two bad ones is still sent.
    EXPECT_EQ(cloud().ServerGet("second"), 2);
    EXPECT_EQ(cloud().ServerGet("torn"), json());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "unreadable line"));
}

} // namespace

namespace {

TEST_F(CloudDbClient, EveryOperationReportsOnALaterFrameNeverInsideTheCall) {
    SetNow("known", 1);
    struct Case {
        std::string name;
        // Starts the operation and passes its outcome to the function it is given, which hides
        // whether the result was a read's or a write's.
        std::function<void(std::function<void(bool ok)>)> start;
        bool succeeds;
    } cases[] = {
        {"get",
         [&](auto done) {
             // done is copied into the callback, since start has returned by the time it runs.
             db()->GetValue("known", [=](const platform::DataResult& r) { done(r.isSuccess); });
         },
         true},
        {"get of a bad path",
         [&](auto done) { db()->GetValue("a.b", [=](const platform::DataResult& r) { done(r.isSuccess); }); },
         false},
        {"set",
         [&](auto done) {
             db()->SetValue("x", 1, [=](const platform::WriteResult& r) { done(r.isSuccess); });
         },
         true},
        {"set of a bad value",
         [&](auto done) {
             // NaN has no form in JSON, so the value is refused, but through the callback like any
             // other failure.
             db()->SetValue("x", std::nan(""), [=](const platform::WriteResult& r) { done(r.isSuccess); });
         },
         false},
        {"raw json",
         [&](auto done) {
             db()->SetRawJson("x", R"({"a":[1,2]})",
                              [=](const platform::WriteResult& r) { done(r.isSuccess); });
         },
         true},
        {"raw json that does not parse",
         [&](auto done) {
             db()->SetRawJson("x", "{\"a\":", [=](const platform::WriteResult& r) { done(r.isSuccess); });
         },
         false},
        {"update",
         [&](auto done) {
             db()->UpdateChildren("x", {{"b", 2}},
                                  [=](const platform::WriteResult& r) { done(r.isSuccess); });
         },
         true},
        {"empty update",
         [&](auto done) {
             // Nothing to change counts as success and leaves x as it is.
             db()->UpdateChildren("x", {}, [=](const platform::WriteResult& r) { done(r.isSuccess); });
         },
         true},
        {"listener on a bad path",
         [&](auto done) {
             db()->AddValueListener("a#b", [=](const platform::DataResult& r) { done(r.isSuccess); });
         },
         false},
    };
    // The cases run in order on the same database, and the check of x after the loop depends on
    // that order.
    for (auto& c : cases) {
        // Shared with the callback, so a call that comes after this round still finds its counter
        // alive.
        auto calls = std::make_shared<int>(0);
        auto ok = std::make_shared<bool>(false);
        c.start([calls, ok](bool success) {
            ++*calls;
            *ok = success;
        });
        EXPECT_EQ(*calls, 0) << c.name;
        RunFor(0.2);
        // Exactly one: a result that is lost and one reported twice both fail here.
        EXPECT_EQ(*calls, 1) << c.name;
        EXPECT_EQ(*ok, c.succeeds) << c.name;
    }
    // Set to 1, NaN refused, replaced by the raw object with a, broken text refused, b added, and
    // the empty update without effect.
    EXPECT_EQ(GetNow("x").value, json({{"a", {1, 2}}, {"b", 2}}));
    // Callbacks are optional.
    db()->SetValue("y", 1, {});
    db()->GetValue("y", {});
    RunFor(0.2);
    EXPECT_EQ(cloud().ServerGet("y"), 1);
}

} // namespace

namespace {

TEST_F(CloudDbClient, AMultiPathUpdateRaisesOneEventWithEveryPathApplied) {
    SetNow("u", {{"a", 1}, {"b", 1}});
    Recorder rec;
    db()->AddValueListener("u", rec.cb());
    Frames(3);
    UpdateNow("u", {{"a", 2}, {"b", 2}, {"c", 2}});
    Frames(2);
    // One event for each path would show steps in between, such as a at 2 with b still at 1.
    EXPECT_EQ(rec.values(), (std::vector<json>{{{"a", 1}, {"b", 1}}, {{"a", 2}, {"b", 2}, {"c", 2}}}));
}

} // namespace

namespace {

// A device folder opened on another database (another server folder) does not send it the writes
// queued for the first one; they are kept aside.
TEST_F(CloudDbClient, WritesQueuedForAnotherDatabaseAreKeptNotSent) {
    cloud().SetLink(platform::LinkState::Down);
    db()->SetValue("queued", 7, {});
    Frames(2);
    // The folders are chosen when the services open, so they are closed before serverDir changes.
    CloseCloud();
    std::string firstServer = serverDir;
    serverDir = TempDir("another-server");
    OpenCloud();
    // The reopened services start with the link up, so the old write would go out now if it were
    // still in the queue.
    RunFor(0.5);
    EXPECT_EQ(cloud().ServerGet("queued"), json());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "for another database"));
    bool kept = false;
    // Only the start of the name is compared, as the rest is not fixed here.
    for (auto& e : std::filesystem::directory_iterator(deviceDir + "/clouddb"))
        kept |= e.path().filename().string().rfind("queue.log.other-server-", 0) == 0;
    EXPECT_TRUE(kept);
    // New writes go to this database as usual.
    EXPECT_TRUE(SetNow("fresh", 1).isSuccess);
    EXPECT_EQ(cloud().ServerGet("fresh"), 1);
    serverDir = firstServer;
}

} // namespace
