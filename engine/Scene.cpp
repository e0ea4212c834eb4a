/*
 * Keeps one active scene, a persistent scene made on demand and a queue of scene loads. Asking for
 * a load, immediate or not, only queues an operation; AdvanceLoads raises the progress of the
 * front one, and ActivateReady swaps scenes once it has reached 0.9 and activation is allowed. The
 * swap empties the old scene, runs the build function of the new one, then calls the loaded
 * listeners and after them the active-changed listeners.
 */
#include "engine/Scene.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

#include <map>
#include <stdexcept>

namespace engine {
namespace {

struct PendingLoad {
    int buildIndex;
    // Shared with the caller, who can hold the swap back through allowSceneActivation and watch
    // progress and isDone.
    std::shared_ptr<AsyncOperation> op;
};

struct SceneState {
    std::vector<SceneInfo> buildList;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    std::vector<PendingLoad> loads;
    std::map<int, SceneManager::SceneListener> activeChanged;
    std::map<int, std::function<void(Scene*)>> loaded;
    // Serves both listener maps. Ids only grow, so walking a map by key calls the listeners in the
    // order they registered.
    int nextListener = 1;
};

SceneState& St() {
    static SceneState s;
    return s;
}

// Loads take a few frames to reach 0.9, as a real background load would.
constexpr float kProgressPerFrame = 0.3f;

} // namespace

// The scene keeps ownership; the pointers are good only until the objects are destroyed.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& r : _roots) out.push_back(r.get());
    return out;
}

void SceneManager::SetBuildList(std::vector<SceneInfo> scenes) { St().buildList = std::move(scenes); }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(St().buildList.size()); }

std::string SceneManager::NameOfBuildIndex(int index) {
    auto& list = St().buildList;
    if (index < 0 || index >= static_cast<int>(list.size())) return {};
    return list[index].name;
}

// Of several scenes with the same name the first one wins; an unknown name gives -1.
int SceneManager::BuildIndexOf(const std::string& name) {
    auto& list = St().buildList;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}

// Makes an empty scene when there is none, so callers get a scene even before the first load.
Scene* SceneManager::GetActiveScene() {
    auto& s = St();
    if (!s.active) {
        s.active = std::make_unique<Scene>();
        s.active->_name = "Untitled";
    }
    return s.active.get();
}

Scene* SceneManager::PersistentScene() {
    auto& s = St();
    if (!s.persistent) {
        s.persistent = std::make_unique<Scene>();
        s.persistent->_name = "DontDestroyOnLoad";
    }
    return s.persistent.get();
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out{GetActiveScene()};
    // Lists the persistent scene only if something has already asked for it; looking does not
    // create it.
    if (St().persistent) out.push_back(St().persistent.get());
    return out;
}

// Counts the active scene alone, in step with GetSceneAt, which accepts only index 0; the
// persistent scene is not included.
int SceneManager::sceneCount() { return 1; }

Scene* SceneManager::GetSceneAt(int index) {
    if (index != 0) throw std::out_of_range("GetSceneAt: index out of range");
    return GetActiveScene();
}

std::shared_ptr<AsyncOperation> SceneManager::Queue(int buildIndex, bool activateAtOnce) {
    // Checked here so that a bad index fails at the call that asked for it, not later during
    // activation.
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings())
        throw std::out_of_range("Scene with build index " + std::to_string(buildIndex) +
                                " couldn't be loaded because it is not in the build list");
    auto op = std::make_shared<AsyncOperation>();
    // 0.9 is the mark ActivateReady waits for, so an immediate load needs no AdvanceLoads step,
    // though it still takes its turn in the queue.
    if (activateAtOnce) op->progress = 0.9f;
    St().loads.push_back(PendingLoad{buildIndex, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) { return Queue(buildIndex, false); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    int index = BuildIndexOf(name);
    if (index < 0)
        throw std::out_of_range("Scene '" + name + "' couldn't be loaded because it is not in the build list");
    return Queue(index, false);
}

void SceneManager::LoadScene(int buildIndex) { Queue(buildIndex, true); }

void SceneManager::LoadScene(const std::string& name) {
    int index = BuildIndexOf(name);
    if (index < 0)
        throw std::out_of_range("Scene '" + name + "' couldn't be loaded because it is not in the build list");
    Queue(index, true);
}

int SceneManager::AddActiveSceneChanged(SceneListener listener) {
    int id = St().nextListener++;
    St().activeChanged.emplace(id, std::move(listener));
    return id;
}

void SceneManager::RemoveActiveSceneChanged(int id) { St().activeChanged.erase(id); }

int SceneManager::AddSceneLoaded(std::function<void(Scene*)> listener) {
    int id = St().nextListener++;
    St().loaded.emplace(id, std::move(listener));
    return id;
}

void SceneManager::RemoveSceneLoaded(int id) { St().loaded.erase(id); }

int SceneManager::PendingLoads() {
    return static_cast<int>(St().loads.size());
}

void SceneManager::AdvanceLoads() {
    auto& s = St();
    if (s.loads.empty()) return;
    // Loads run one after the other, like the original's queue.
    auto& front = s.loads.front();
    // A load starting at 0 passes 0.3 and 0.6 and is ready after the third call; min stops it at
    // exactly 0.9.
    if (front.op->progress < 0.9f) front.op->progress = std::min(0.9f, front.op->progress + kProgressPerFrame);
}

void SceneManager::ActivateReady() {
    auto& s = St();
    while (!s.loads.empty()) {
        auto front = s.loads.front();
        // A front load that is not ready or is held back also blocks those behind it, immediate
        // loads included.
        if (front.op->progress < 0.9f || !front.op->allowSceneActivation) return;
        // Taken off the queue before activation, because the build function and the listeners may
        // queue further loads, which this same loop then looks at.
        s.loads.erase(s.loads.begin());
        Activate(front.buildIndex);
        // Marked done only after Activate, so whoever sees isDone finds the new scene in place and
        // its listeners called.
        front.op->progress = 1.0f;
        front.op->isDone = true;
    }
}

void SceneManager::Activate(int buildIndex) {
    auto& s = St();
    // The old scene stays active while it is torn down, so objects its OnDestroy callbacks make
    // land in it and die with it instead of in a stray scene.
    if (s.active) {
        s.active->_loaded = false;
        while (!s.active->_roots.empty()) World::DestroyNow(s.active->_roots.back().get());
    }
    // Held until the function returns, so the active-changed listeners get a valid pointer to the
    // old, emptied scene. It is null if no scene was active before.
    std::unique_ptr<Scene> previous = std::move(s.active);
    s.active = std::make_unique<Scene>();
    s.active->_name = s.buildList[buildIndex].name;
    s.active->_buildIndex = buildIndex;
    Scene* next = s.active.get();
    // A std::exception from the build function is logged; the scene stays active with what was
    // built so far, and the listeners are still called.
    try {
        if (s.buildList[buildIndex].build) s.buildList[buildIndex].build();
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
    // Walking a copy lets a listener add or remove listeners; one removed during the walk is still
    // called this time.
    auto loaded = s.loaded;
    for (auto& [id, l] : loaded) l(next);
    auto changed = s.activeChanged;
    for (auto& [id, l] : changed) l(previous.get(), next);
}

// The build list and the listener id counter survive a reset.
void SceneManager::Reset() {
    auto& s = St();
    // Pending operations are dropped without being marked done.
    s.loads.clear();
    s.activeChanged.clear();
    s.loaded.clear();
    // Until both are empty: an OnDestroy of a persistent object may make one in the active scene.
    auto empty = [](const std::unique_ptr<Scene>& scene) { return !scene || scene->_roots.empty(); };
    while (!empty(s.active) || !empty(s.persistent))
        for (auto* scene : {s.active.get(), s.persistent.get()})
            if (scene)
                while (!scene->_roots.empty()) World::DestroyNow(scene->_roots.back().get());
    s.active.reset();
    s.persistent.reset();
}

} // namespace engine
