/*
 * Runs the coroutine helpers inside the engine loop: ordered observer calls, start and stop with
 * an end callback, conversion to tasks, pausable task coroutines and the preload registry. Small
 * routines wait, then append a name to a vector owned by the test. A test starts them, advances
 * the engine with RunFor or Frames, and compares the vector and the log with the expected order.
 * Because the routines hold raw pointers to that vector, it has to outlive them.
 */
#include "engine/Routine.h"
#include "src/core/AsyncStaticCoroutine.h"
#include "src/core/Extensions.h"
#include "src/core/ObserverEventListening.h"
#include "src/core/OnPreloadAttribute.h"
#include "src/core/TaskCoroutine.h"
#include "tests/support/EngineTest.h"

#include <stdexcept>

using namespace engine;
using Kovalto::Core::Async::AsyncStaticCoroutine;

namespace {

class AsyncTest : public mirel::test::EngineTest {};

// The name is taken by value, so the coroutine frame holds its own copy across the wait. The push
// comes after the wait, so a routine stopped early leaves no trace in the vector.
Routine Wait(double seconds, std::vector<std::string>* out, std::string name) {
    co_await WaitForSeconds(seconds);
    out->push_back(std::move(name));
}

// The throw comes after a suspension, so the error surfaces when the engine resumes the routine
// and not in the call that started it.
Routine FailAfterAFrame() {
    co_await NextFrame();
    throw std::runtime_error("broken subscriber");
}

struct Recorder : Kovalto::IObserverOperatrion {
    Recorder(std::vector<std::string>* o, std::string n, bool fail = false) : out(o), name(std::move(n)), fails(fail) {}
    std::vector<std::string>* out;
    std::string name;
    bool fails;
    // This is a plain function, not a coroutine: the name is pushed at the moment of the call, and
    // only the returned routine waits before it pushes the "done" entry.
    Routine ObserverOperation() override {
        out->push_back(name);
        if (fails) return FailAfterAFrame();
        return Wait(0.1, out, name + " done");
    }
};

} // namespace

TEST_F(AsyncTest, ObserverRunsByOrderThenSubscriptionAndSurvivesAFailingSubscriber) {
    std::vector<std::string> out;
    Kovalto::ObserverEventListening ev;
    auto a = std::make_shared<Recorder>(&out, "a");
    auto b = std::make_shared<Recorder>(&out, "b", true);
    auto c = std::make_shared<Recorder>(&out, "c");
    // Lower orders run first, so b at -100 precedes a and c, which share order 1 and keep their
    // subscription order.
    ev.SubscribeEvent(a, 1);
    ev.SubscribeEvent(b, -100);
    ev.SubscribeEvent(c, 1);
    ev.SubscribeEvent(a, 5); // ignored, keeps order 1
    EXPECT_EQ(log.Count(LogLevel::Warning, "This method has exists!"), 1);

    bool ended = false;
    AsyncStaticCoroutine::StartAsyncCoroutine(ev.Invoke(), [&] { ended = true; });
    RunFor(1.0);
    EXPECT_TRUE(ended);
    // "a done" stands before "c", which shows that one observer's routine is awaited before the
    // next observer is called. There is no "b done" because b's routine threw, and that did not
    // keep a and c from running.
    EXPECT_EQ(out, (std::vector<std::string>{"b", "a", "a done", "c", "c done"}));
    EXPECT_EQ(log.Count(LogLevel::Exception, "broken subscriber"), 1);

    ev.UnsubscribeEvent(a);
    // Only this second removal finds nothing to remove, hence exactly one warning.
    ev.UnsubscribeEvent(a);
    EXPECT_EQ(log.Count(LogLevel::Warning, "This method does not exists!"), 1);
}

TEST_F(AsyncTest, StopAsyncCoroutineCallsBackOnceAndForgetsTheEntry) {
    std::vector<std::string> out;
    int calls = 0;
    auto h = AsyncStaticCoroutine::StartAsyncCoroutine(Wait(10, &out, "x"), [&] { ++calls; });
    EXPECT_EQ(AsyncStaticCoroutine::mapCoroutineSettings().Count(), 1u);
    // The callback runs inside the stop call and the entry is gone when it returns, so both checks
    // below need no frame in between.
    AsyncStaticCoroutine::StopAsyncCoroutine(h);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(AsyncStaticCoroutine::mapCoroutineSettings().Count(), 0u);
    AsyncStaticCoroutine::StopAsyncCoroutine(h);
    // Eleven seconds go past the 10 s wait: a routine that was still alive would push "x" and
    // raise the count to 2.
    RunFor(11);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(out.empty());

    // A natural end calls back too, and a routine without waits ends within the call.
    auto h2 = AsyncStaticCoroutine::StartAsyncCoroutine(Routine(), [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(h2.IsRunning());
    EXPECT_EQ(AsyncStaticCoroutine::mapCoroutineSettings().Count(), 0u);
}

TEST_F(AsyncTest, ToTaskCompletesAndFaults) {
    std::vector<std::string> out;
    auto ok = Kovalto::Extensions::ToTask(Wait(0.5, &out, "ok"));
    auto bad = Kovalto::Extensions::ToTask(FailAfterAFrame());
    EXPECT_FALSE(ok->IsCompleted());
    RunFor(1);
    EXPECT_TRUE(ok->IsCompletedSuccessfully());
    EXPECT_TRUE(bad->IsFaulted());
    // A faulted task counts as finished for the wait, so one failure cannot block it forever; an
    // empty list does not wait either.
    Kovalto::Task::WaitForTasks wait({ok, bad});
    EXPECT_FALSE(wait.keepWaiting());
    Kovalto::Task::WaitForTasks none({});
    EXPECT_FALSE(none.keepWaiting());
}

TEST_F(AsyncTest, TaskCoroutineStopAndNaturalEnd) {
    std::vector<std::string> out;
    auto stopped = Kovalto::Task::TaskCoroutine::Create(Wait(1.0, &out, "stopped"));
    std::vector<bool> finished;
    // The flag is true after Stop and false after a natural end. Both coroutines append to the
    // same vector, which therefore ends as {true, false}.
    stopped->Finished().AddListener([&](bool manual) { finished.push_back(manual); });
    Frames(3);
    EXPECT_TRUE(stopped->isRunning());
    stopped->Stop();
    RunFor(2);
    EXPECT_TRUE(out.empty()); // never stepped again
    EXPECT_EQ(finished, std::vector<bool>{true});

    auto natural = Kovalto::Task::TaskCoroutine::Create(Wait(0.5, &out, "natural"));
    natural->Finished().AddListener([&](bool manual) { finished.push_back(manual); });
    // The pause lasts 1 s, longer than the routine's own 0.5 s wait, so an empty vector shows that
    // the pause really held it back.
    natural->Pause();
    RunFor(1);
    EXPECT_TRUE(out.empty());
    natural->Unpause();
    RunFor(1);
    EXPECT_EQ(out, std::vector<std::string>{"natural"});
    EXPECT_EQ(finished, (std::vector<bool>{true, false}));
    EXPECT_FALSE(natural->isRunning());
}

namespace {

Routine SlowPreload(std::vector<std::string>* out) {
    co_await WaitForSeconds(1.0);
    out->push_back("slow done");
}

struct RegistrySwap {
    // This initialiser runs before the constructor body, so the real entries are moved out first.
    // A moved-from vector has no guaranteed content, which is why the body still calls clear().
    std::vector<Kovalto::OnPreloadAttribute::Entry> saved = std::move(Kovalto::OnPreloadAttribute::Registry());
    RegistrySwap() { Kovalto::OnPreloadAttribute::Registry().clear(); }
    ~RegistrySwap() { Kovalto::OnPreloadAttribute::Registry() = std::move(saved); }
};

} // namespace

TEST_F(AsyncTest, PreloadRunsInOrderWithTiesAwaitsRoutinesAndSurvivesErrors) {
    RegistrySwap swap;
    std::vector<std::string> out;
    using P = Kovalto::OnPreloadAttribute;
    // Registration order differs from run order on purpose: the run goes -101, -100, -99 and then
    // the two entries at 0, which stay in the order they were registered.
    P::RegisterVoid(0, "A.Clock", "Now", [&] { out.push_back("clock"); });
    P::Register(-100, "A.Db", "Inicialize", [&] { return SlowPreload(&out); });
    P::RegisterVoid(-101, "A.Events", "Initialize", [&] { out.push_back("events"); });
    P::RegisterVoid(-99, "A.Broken", "Boom", [&]() { throw std::runtime_error("preload failed"); });
    P::RegisterVoid(0, "A.Tie", "Second", [&] { out.push_back("tie"); });

    bool ended = false;
    AsyncStaticCoroutine::StartAsyncCoroutine(P::InvokeAllMethods(), [&] { ended = true; });
    // Nothing waits before the routine at -100, so "events" is already there when the start call
    // returns.
    EXPECT_EQ(out, std::vector<std::string>{"events"});
    EXPECT_FALSE(log.Contains("A.Db:Inicialize")); // logged only after its routine ended
    RunFor(1.1);
    EXPECT_TRUE(ended);
    EXPECT_EQ(out, (std::vector<std::string>{"events", "slow done", "clock", "tie"}));
    std::vector<std::string> lines;
    for (auto& e : log.Entries())
        if (e.level == LogLevel::Info || e.level == LogLevel::Exception) lines.push_back(e.message);
    // The failing method logs its exception first and then its name like the others, and the two
    // entries at order 0 still run after it.
    EXPECT_EQ(lines, (std::vector<std::string>{"A.Events:Initialize", "A.Db:Inicialize", "preload failed",
                                               "A.Broken:Boom", "A.Clock:Now", "A.Tie:Second"}));
}
