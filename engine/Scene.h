#pragma once
// Scenes: a build list of (index, name, builder); loads in the background with held activation
// and progress (0 to 0.9, then 1 on activation), the active scene, and scene events.
// Loading replaces the active scene; objects marked DontDestroyOnLoad live in a scene of their own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    const std::string& name() const { return _name; }
    int buildIndex() const { return _buildIndex; }
    bool isLoaded() const { return _loaded; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return _roots; }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class SceneManager;
    friend class GameObject;
    friend class World;
    friend GameObject* Instantiate(const GameObject*, GameObject*);
    friend void DontDestroyOnLoad(GameObject*);
    std::string _name;
    int _buildIndex = -1;
    bool _loaded = true;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

class AsyncOperation {
public:
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

inline auto operator co_await(const std::shared_ptr<AsyncOperation>& op);

struct SceneInfo {
    std::string name;
    std::function<void()> build; // creates the scene's objects (they land in the new active scene)
};

class SceneManager {
public:
    static void SetBuildList(std::vector<SceneInfo> scenes);
    static int sceneCountInBuildSettings();
    static std::string NameOfBuildIndex(int index);
    static int BuildIndexOf(const std::string& name); // -1 if absent

    static Scene* GetActiveScene(); // creates an empty "Untitled" scene if none is loaded
    static std::vector<Scene*> LoadedScenes(); // the active scene, then the persistent one
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    static Scene* PersistentScene();

    // Both load in the background; LoadScene replaces the scene at the end of this frame.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static void LoadScene(int buildIndex);
    static void LoadScene(const std::string& name);
    // Loads queued and not yet activated (a held one counts until it is let through).
    static int PendingLoads();

    using SceneListener = std::function<void(Scene* previous, Scene* next)>;
    static int AddActiveSceneChanged(SceneListener listener);
    static void RemoveActiveSceneChanged(int id);
    static int AddSceneLoaded(std::function<void(Scene*)> listener);
    static void RemoveSceneLoaded(int id);

    // Frame phases (called by Engine::Tick).
    static void AdvanceLoads();
    static void ActivateReady();
    static void Reset();

private:
    static std::shared_ptr<AsyncOperation> Queue(int buildIndex, bool activateAtOnce);
    static void Activate(int buildIndex);
};

} // namespace engine

#include "engine/Routine.h"

inline auto engine::operator co_await(const std::shared_ptr<AsyncOperation>& op) {
    return WaitCondition{[op] { return op && !op->isDone; }};
}
