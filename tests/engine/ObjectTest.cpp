/*
 * Pins down the order in which the engine calls components, how cloning treats references, and how
 * a background scene load finishes. Probe components write each callback they receive into a list
 * shared through `gEvents`, and the tests compare that list with the exact sequence after running
 * a number of frames. Most lists are cleared just before the step of interest, so the expected
 * events belong to that step alone.
 */
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "tests/support/EngineTest.h"

#include <stdexcept>

using namespace engine;

namespace {

class ObjectTest : public mirel::test::EngineTest {};

// Points at a list local to the running test. Each test that sets it puts it back to null at its
// end, because probes still alive may be called again during teardown, after the list is gone.
std::vector<std::string>* gEvents = nullptr;

struct Probe : ComponentOf<Probe> {
    std::string tag = "p";
    Ref<GameObject> target;
    bool throwInUpdate = false;
    void Note(const std::string& what) const {
        if (gEvents) gEvents->push_back(tag + ":" + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    // The note is written before the throw, so a failing update still shows up in the list.
    void Update() override {
        Note("Update");
        if (throwInUpdate) throw std::runtime_error("update failed");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // Cloning can redirect only the references a component hands over here.
    void RemapRefs(const RefRemapper& remap) override { remap(target); }
};

} // namespace

TEST_F(ObjectTest, LifecycleOrderAndDeferredDestruction) {
    std::vector<std::string> events;
    gEvents = &events;
    auto* obj = GameObject::Create("obj");
    auto* p = obj->AddComponent<Probe>();
    // Awake and OnEnable run inside AddComponent, while Start waits for the next frame.
    EXPECT_EQ(events, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
    events.clear();
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"p:Start", "p:Update", "p:LateUpdate"}));
    events.clear();
    // OnDisable comes at once, and the frame that follows adds no update.
    obj->SetActive(false);
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"p:OnDisable"}));
    obj->SetActive(true);
    events.clear();
    Ref<Probe> ref(p);
    // Destruction waits for the end of the frame, so the object still gets a full Update and
    // LateUpdate before OnDisable and OnDestroy.
    Destroy(obj);
    EXPECT_TRUE(ref); // still there until the end of the frame
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(events, (std::vector<std::string>{"p:Update", "p:LateUpdate", "p:OnDisable", "p:OnDestroy"}));
    gEvents = nullptr;
}

TEST_F(ObjectTest, InactiveObjectAwakesOnFirstActivationAndExceptionsDoNotStopTheFrame) {
    std::vector<std::string> events;
    gEvents = &events;
    auto* parent = GameObject::Create("parent");
    parent->SetActive(false);
    auto* child = GameObject::Create("child", parent);
    // Under an inactive parent the probe is not woken; its Awake comes only when the parent is
    // activated below.
    auto* bad = child->AddComponent<Probe>();
    bad->tag = "bad";
    bad->throwInUpdate = true;
    auto* good = GameObject::Create("good")->AddComponent<Probe>();
    good->tag = "good";
    EXPECT_FALSE(child->activeInHierarchy());
    // Drops the Awake and OnEnable of "good", which was active from the start.
    events.clear();
    parent->SetActive(true);
    Frames(1);
    // Update and LateUpdate still reach "good" after "bad" threw.
    EXPECT_EQ(events, (std::vector<std::string>{"bad:Awake", "bad:OnEnable", "bad:Start", "good:Start", "bad:Update",
                                                "good:Update", "bad:LateUpdate", "good:LateUpdate"}));
    // The exception is caught by the engine and logged once, instead of reaching the test.
    EXPECT_EQ(log.Count(LogLevel::Exception, "update failed"), 1);
    gEvents = nullptr;
}

// Components that cannot start yet are not looked at every frame; they start the frame after they
// are first active and enabled, once, and the passes keep creation order around idle components.
TEST_F(ObjectTest, ComponentsStartWhenFirstActiveAndEnabledAndIdleOnesKeepTheOrder) {
    // Overrides no callbacks, so it only takes up a place between the probes.
    struct Idle : ComponentOf<Idle> {};
    std::vector<std::string> events;
    gEvents = &events;
    auto* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    auto* a = hidden->AddComponent<Probe>();
    a->tag = "a";
    auto* shown = GameObject::Create("shown");
    shown->AddComponent<Idle>();
    auto* b = shown->AddComponent<Probe>();
    b->tag = "b";
    b->SetEnabled(false);
    shown->AddComponent<Idle>();
    auto* c = shown->AddComponent<Probe>();
    c->tag = "c";
    // Enough frames for "c" to have started, so the next one shows its steady state. "a" has not
    // been woken yet, and "b" is awake but disabled.
    Frames(3);
    events.clear();
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"c:Update", "c:LateUpdate"}));

    events.clear();
    // Activation calls Awake and OnEnable on the spot, and the second call adds OnDisable. Start
    // is left out because "a" is inactive again when the frame comes.
    hidden->SetActive(true); // and inactive again before the frame: it still may not start
    hidden->SetActive(false);
    b->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:OnDisable", "b:OnEnable", "b:Start",
                                                "b:Update", "c:Update", "b:LateUpdate", "c:LateUpdate"}));
    events.clear();
    // This time "a" gets OnEnable without Awake, which happens only once, and its first Start
    // follows in the frame.
    hidden->SetActive(true);
    b->SetEnabled(false);
    b->SetEnabled(true); // started already: not again
    // The second frame shows that Start is not repeated. "a" is updated first although it started
    // last, because the order follows creation.
    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"a:OnEnable", "b:OnDisable", "b:OnEnable", "a:Start", "a:Update",
                                                "b:Update", "c:Update", "a:LateUpdate", "b:LateUpdate",
                                                "c:LateUpdate", "a:Update", "b:Update", "c:Update",
                                                "a:LateUpdate", "b:LateUpdate", "c:LateUpdate"}));
    gEvents = nullptr;
}

TEST_F(ObjectTest, InstantiateClonesTheSubtreeAndRemapsInnerReferences) {
    auto* root = GameObject::Create("Row");
    auto* label = GameObject::Create("Label", root);
    auto* outside = GameObject::Create("Outside");
    auto* probe = root->AddComponent<Probe>();
    probe->target = label;
    auto* other = label->AddComponent<Probe>();
    other->target = outside;

    // `outside` serves both as the clone's parent and as the target of the outer reference, which
    // must stay the same object even so.
    auto* clone = Instantiate(root, outside);
    EXPECT_EQ(clone->name, "Row(Clone)");
    EXPECT_EQ(clone->parent(), outside);
    auto* cloneLabel = clone->Find("Label");
    ASSERT_NE(cloneLabel, nullptr);
    EXPECT_EQ(clone->GetComponent<Probe>()->target.get(), cloneLabel); // inner reference remapped
    EXPECT_EQ(cloneLabel->GetComponent<Probe>()->target.get(), outside); // outer reference kept
    EXPECT_EQ(clone->Path(), "Outside/Row(Clone)");
}

// A background load runs up to the point of activation and stays there until it is allowed to go
// on; only then is the new scene built and the old one dropped.
TEST_F(ObjectTest, BackgroundLoadHoldsActivationAndPersistentObjectsSurvive) {
    int built = 0;
    SceneManager::SetBuildList({{"start", [] { GameObject::Create("StartThing"); }},
                                {"main", [&] {
                                     ++built;
                                     GameObject::Create("MainThing");
                                 }}});
    SceneManager::LoadScene(0);
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "start");
    auto* keep = GameObject::Create("Keep");
    DontDestroyOnLoad(keep);
    std::vector<std::string> changes;
    // Added after "start" became active, so only the change to "main" is recorded.
    SceneManager::AddActiveSceneChanged([&](Scene*, Scene* next) { changes.push_back(next->name()); });

    auto op = SceneManager::LoadSceneAsync(1);
    // While activation is held, progress stops at 0.9 and the builder is not called, however many
    // frames pass.
    op->allowSceneActivation = false;
    Frames(10);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(built, 0);
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(changes, std::vector<std::string>{"main"});
    EXPECT_EQ(FindGameObject("StartThing"), nullptr);
    EXPECT_NE(FindGameObject("MainThing"), nullptr);
    EXPECT_NE(FindGameObject("Keep"), nullptr);
    EXPECT_TRUE(keep->persistent());
    // The build list has only indexes 0 and 1, and a wrong index throws from the call itself, not
    // from a later frame.
    EXPECT_THROW(SceneManager::LoadSceneAsync(7), std::out_of_range);
}
