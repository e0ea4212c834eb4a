/*
 * Checks three kinds of single instance: a component that survives scene loads, one that lives
 * only as long as its scene, and a settings object found among the resources. The components claim
 * their place by calling StartSingleton from Awake. The settings object is instead searched by
 * asset type on the first Instance call and cached until the engine is reset.
 */
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "src/core/GameSettings.h"
#include "src/core/Singleton.h"
#include "tests/support/EngineTest.h"

#include <stdexcept>

using namespace engine;

namespace {

class SingletonTest : public mirel::test::EngineTest {};

struct Persistent : Kovalto::Singleton::SingletonDontDestroyOnLoad<Persistent> {
    static int initialised;
    // Only an instance that wins the place is counted, so the counter stays at 1 when a duplicate
    // wakes up.
    void Awake() override {
        if (StartSingleton(this)) ++initialised;
    }
    bool Again() { return StartSingleton(this); }
};
int Persistent::initialised = 0;

struct SceneOnly : Kovalto::Singleton::SingletonMonobehaviour<SceneOnly> {
    void Awake() override { StartSingleton(this); }
};

struct Settings {
    // This is compared with the "$type" field of an asset to find the right one; FromJson then
    // reads the rest and falls back to 0 when "value" is absent.
    static constexpr const char* kAssetType = "TestSettings";
    int value = 0;
    static Settings FromJson(const nlohmann::json& j) { return Settings{j.value("value", 0)}; }
};

} // namespace

TEST_F(SingletonTest, ASecondPersistentInstanceDestroysItselfAndTheFirstStays) {
    // The counter is static and would keep its value from an earlier run in the same process.
    Persistent::initialised = 0;
    SceneManager::SetBuildList({{"a", [] { GameObject::Create("Ads")->AddComponent<Persistent>(); }},
                                {"b", [] { GameObject::Create("Ads")->AddComponent<Persistent>(); }}});
    SceneManager::LoadScene(0);
    Frames(1);
    Persistent* first = Persistent::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject()->persistent());
    EXPECT_TRUE(first->Again()); // the same instance again: nothing changes
    SceneManager::LoadScene(1);
    // Scene "b" has built its own Persistent by now. The frames give the duplicate time to go,
    // leaving the first object as the only one.
    Frames(2);
    EXPECT_EQ(Persistent::Instance(), first);
    EXPECT_EQ(Persistent::initialised, 1);
    EXPECT_EQ(FindObjectsOfType<Persistent>().size(), 1u);
}

TEST_F(SingletonTest, SceneSingletonReadsAsAbsentOnceItsSceneIsGone) {
    // Scene "b" is empty, so no new instance takes the place: Instance must turn null by itself
    // and not return a pointer to the destroyed component.
    SceneManager::SetBuildList({{"a", [] { GameObject::Create("M")->AddComponent<SceneOnly>(); }}, {"b", [] {}}});
    SceneManager::LoadScene(0);
    Frames(1);
    EXPECT_NE(SceneOnly::Instance(), nullptr);
    SceneManager::LoadScene(1);
    Frames(1);
    EXPECT_EQ(SceneOnly::Instance(), nullptr);
}

TEST_F(SingletonTest, SettingsAssetsAreFoundByTypeOnceWithAWarningForDuplicates) {
    using Finder = Kovalto::Singleton::SingletonScriptableObject<Settings>;
    // The failed search is not remembered, since the same call succeeds once assets have been
    // added.
    EXPECT_THROW(Finder::Instance(), std::runtime_error);
    Resources::Add("A/First", {{"$type", "TestSettings"}, {"value", 1}});
    Resources::Add("B/Second", {{"$type", "TestSettings"}, {"value", 2}});
    EXPECT_EQ(Finder::Instance().value, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Multiple instances of the singleton scriptable object found in the resources"), 1);
    Resources::Remove("A/First");
    EXPECT_EQ(Finder::Instance().value, 1); // cached for the run
    // Still one warning: the later calls used the cached object and did not search again.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    try {
        // The reset must clear the cache as well as the assets, or Instance would still return the
        // object with value 1 and not throw.
        Engine::Reset();
        Finder::Instance();
        FAIL() << "no asset left after the reset";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Could not find any singleton scriptable object instances in the resources.");
    }
}

TEST_F(SingletonTest, GameSettingsReadsTheShippedAsset) {
    auto& settings = Kovalto::GameSettings::Instance();
    EXPECT_EQ(settings.PrefixNameGame, "mirel");
    EXPECT_FALSE(settings.isTestDataBase);
    EXPECT_TRUE(settings.dicrionaryOnUserChangeScene.empty());
}
