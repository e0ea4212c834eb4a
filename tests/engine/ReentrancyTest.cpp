// Callbacks that change the world while the engine is walking it: objects made while a scene is
// torn down, components added while their object dies, routines stopped or paused mid-wait.
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

class ReentrancyTest : public mirel::test::EngineTest {};

int gDestroyed = 0;

struct Counted : ComponentOf<Counted> {
    void OnDestroy() override { ++gDestroyed; }
};

// Makes a new root object when it dies, as a closing screen that shows a notice would.
struct SpawnsOnDestroy : ComponentOf<SpawnsOnDestroy> {
    void OnDestroy() override {
        ++gDestroyed;
        GameObject::Create("notice")->AddComponent<Counted>();
    }
};

// Adds a component and a child to its own object while that object is being torn down.
struct GrowsOnDestroy : ComponentOf<GrowsOnDestroy> {
    void OnDestroy() override {
        ++gDestroyed;
        gameObject()->AddComponent<Counted>();
        GameObject::Create("late child", gameObject())->AddComponent<Counted>();
    }
};

} // namespace

TEST_F(ReentrancyTest, ObjectsMadeWhileASceneIsTornDownDieWithItProperly) {
    gDestroyed = 0;
    SceneManager::SetBuildList({{"A", [] { GameObject::Create("closing")->AddComponent<SpawnsOnDestroy>(); }},
                                {"B", [] { GameObject::Create("b")->AddComponent<Counted>(); }}});
    SceneManager::LoadScene(0);
    Frames(1);
    ASSERT_EQ(World::ComponentCount(), 1u);
    SceneManager::LoadScene(1);
    Frames(2);
    // The closing screen and the notice it made both ran OnDestroy; only scene B's component lives.
    EXPECT_EQ(gDestroyed, 2);
    EXPECT_EQ(World::ComponentCount(), 1u);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
    ASSERT_EQ(SceneManager::GetActiveScene()->roots().size(), 1u);
    EXPECT_EQ(SceneManager::GetActiveScene()->roots()[0]->name, "b");
}

TEST_F(ReentrancyTest, ComponentsAddedToADyingObjectAreTornDownToo) {
    gDestroyed = 0;
    auto* obj = GameObject::Create("dying");
    obj->AddComponent<GrowsOnDestroy>();
    Frames(1);
    Destroy(obj);
    Frames(1);
    EXPECT_EQ(gDestroyed, 3);
    EXPECT_EQ(World::ComponentCount(), 0u);
    Frames(1); // no pass may touch what was freed
}

TEST_F(ReentrancyTest, PausedAndStoppedRoutinesKeepTheirPlace) {
    struct Host : ComponentOf<Host> {};
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    int steps = 0;
    auto body = [](int* steps) -> Routine {
        ++*steps;
        co_await WaitForSeconds(0.5);
        ++*steps;
        co_await NextFrame();
        ++*steps;
    };
    auto h = host->StartRoutine(body(&steps));
    RoutineStatus ended = RoutineStatus::Running;
    h.OnEnd([&](RoutineStatus s) { ended = s; });
    h.SetPaused(true);
    RunFor(1.0); // the wait ran out while paused: nothing more happens
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(h.IsRunning());
    h.SetPaused(false);
    Frames(1);
    EXPECT_EQ(steps, 2);
    h.Stop();
    Frames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(ended, RoutineStatus::Stopped);
    EXPECT_EQ(Routines::RunningCount(), 0u);
}

TEST_F(ReentrancyTest, ARoutineThatDestroysItsOwnHostEndsAtItsNextWait) {
    struct Host : ComponentOf<Host> {};
    auto* obj = GameObject::Create("host");
    auto* host = obj->AddComponent<Host>();
    int after = 0;
    auto body = [](GameObject* self, int* after) -> Routine {
        co_await NextFrame();
        Destroy(self);
        ++*after; // the rest of this step still runs: destruction waits for the end of the frame
        co_await NextFrame();
        ++*after;
    };
    auto h = host->StartRoutine(body(obj, &after));
    RoutineStatus ended = RoutineStatus::Running;
    h.OnEnd([&](RoutineStatus s) { ended = s; });
    Frames(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(ended, RoutineStatus::Stopped);
}
