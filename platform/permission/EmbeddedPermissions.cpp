/*
 * Answers permission queries from a map of stored answers and puts up a prompt, built from engine
 * UI objects, for a request that has no final answer. A state of "granted" or "never" posts the
 * matching callback straight away; otherwise the name and callbacks are kept until Answer(), which
 * the prompt's buttons call. Answer() takes the callbacks out, closes the prompt, writes the map
 * to disk and then posts the chosen callback. The buttons reach the object through a weak pointer,
 * so a std::shared_ptr must own it for a tap to have an effect.
 */
#include "platform/permission/EmbeddedPermissions.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/DurableFile.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

constexpr int kPromptSortingOrder = 32100; // above the app, below a showing ad
constexpr int kNotificationsGrantedBelowLevel = 33;

// The states Answer() can store. "unanswered" is left out because it is not stored: State()
// returns it for a missing entry.
bool IsAnswer(const std::string& state) { return state == "granted" || state == "denied" || state == "never"; }

} // namespace

EmbeddedPermissions::EmbeddedPermissions(std::string deviceDir) : _dir(std::move(deviceDir)) {
    Load();
}

EmbeddedPermissions::~EmbeddedPermissions() {
    ClosePrompt();
}

void EmbeddedPermissions::Load() {
    std::string text;
    if (_dir.empty() || !DurableFile::Read(_dir + "/permissions.json", text, nullptr)) return;
    // With exceptions turned off, broken text gives a discarded value, which the is_object() test
    // rejects along with valid JSON of another kind.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        engine::Log::Warning("Permissions file unreadable, every permission unanswered: " + _dir +
                             "/permissions.json");
        return;
    }
    // Entries are judged one by one: {"a": "granted", "b": 5} keeps a and leaves b unanswered.
    for (auto& [name, state] : j.items())
        if (state.is_string() && IsAnswer(state.get<std::string>())) _states[name] = state.get<std::string>();
}

void EmbeddedPermissions::Save() {
    if (_dir.empty()) return;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [name, state] : _states) j[name] = state;
    std::error_code ec;
    std::filesystem::create_directories(_dir, ec);
    std::string why;
    if (!DurableFile::WriteAtomic(_dir + "/permissions.json", j.dump(2) + "\n", &why))
        engine::Log::Error("Permissions not kept: " + why);
}

// The platform level is tested before the map, so at level 32 the notification permission reads
// "granted" even if "denied" is stored; at 33 the stored answer counts.
std::string EmbeddedPermissions::State(const std::string& permission) const {
    if (permission == kPostNotifications && engine::Application::platformApiLevel < kNotificationsGrantedBelowLevel)
        return "granted";
    auto it = _states.find(permission);
    return it == _states.end() ? "unanswered" : it->second;
}

bool EmbeddedPermissions::HasUserAuthorizedPermission(const std::string& permission) {
    return State(permission) == "granted";
}

// "denied" is not final: like "unanswered" it falls through to the prompt, so the user can be
// asked again. "granted" and "never" return early and leave a prompt that is already up untouched.
void EmbeddedPermissions::RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks) {
    std::string state = State(permission);
    auto answerLater = [permission](std::function<void(const std::string&)> callback) {
        engine::MainThread::Post([callback = std::move(callback), permission] {
            if (callback) callback(permission);
        });
    };
    if (state == "granted") return answerLater(std::move(callbacks.PermissionGranted));
    if (state == "never") return answerLater(std::move(callbacks.PermissionDeniedAndDontAskAgain));
    // A second request while the prompt is up replaces the first one's callbacks, as a new dialog would.
    if (Pending()) {
        auto earlier = std::move(_callbacks);
        ClosePrompt();
        answerLater(std::move(earlier.PermissionDenied));
    }
    // Set after the ClosePrompt() above, which clears _pending and would otherwise wipe the new
    // request's name.
    _pending = permission;
    _callbacks = std::move(callbacks);

    auto* go = engine::GameObject::Create("PermissionPrompt");
    go->AddComponent<engine::RectTransform>()->sizeDelta = {static_cast<float>(engine::Screen::width()), 420};
    go->AddComponent<engine::Canvas>()->sortingOrder = kPromptSortingOrder;
    engine::DontDestroyOnLoad(go);
    // The question above its answers, as the system dialog reads.
    engine::GameObject::Create("Message", go)->AddComponent<engine::Text>(kPromptText);
    std::weak_ptr<EmbeddedPermissions> weak = weak_from_this();
    auto addButton = [&](const char* name, const char* label, PermissionAnswer answer) {
        auto* b = engine::GameObject::Create(name, go);
        // The listener holds a weak pointer so that the button neither keeps this object alive nor
        // calls into a destroyed one. The prompt has no button for PermissionAnswer::Never; that
        // answer comes from calling Answer() directly.
        b->AddComponent<engine::Button>()->onClick.AddListener([weak, answer] {
            if (auto self = weak.lock()) self->Answer(answer);
        });
        engine::GameObject::Create("Label", b)->AddComponent<engine::Text>(label);
    };
    addButton("Allow", "Permitir", PermissionAnswer::Allow);
    addButton("Deny", "Não permitir", PermissionAnswer::Deny);
    _prompt = go->ref();
    engine::Log::Info("Permission prompt: " + permission);
}

std::optional<std::string> EmbeddedPermissions::Pending() const {
    // A prompt whose object went (the app restarted) is no longer waiting for the user.
    if (_pending.empty() || !_prompt) return std::nullopt;
    return _pending;
}

// Leaves _callbacks alone, so a caller that still owes an answer must move them out itself. From
// the destructor they are dropped without being called.
void EmbeddedPermissions::ClosePrompt() {
    if (_prompt) engine::Destroy(_prompt.get());
    _prompt = {};
    _pending.clear();
}

bool EmbeddedPermissions::Answer(PermissionAnswer answer, std::string* error) {
    auto pending = Pending();
    if (!pending) {
        if (error) *error = "no permission prompt on screen";
        return false;
    }
    std::string permission = *pending;
    auto callbacks = std::move(_callbacks);
    // A moved-from std::function has an unspecified value, so the members are reset explicitly.
    _callbacks = {};
    ClosePrompt();
    std::function<void(const std::string&)> callback;
    switch (answer) {
    case PermissionAnswer::Allow:
        _states[permission] = "granted";
        callback = std::move(callbacks.PermissionGranted);
        break;
    case PermissionAnswer::Deny:
        _states[permission] = "denied";
        callback = std::move(callbacks.PermissionDenied);
        break;
    case PermissionAnswer::Never:
        _states[permission] = "never";
        callback = std::move(callbacks.PermissionDeniedAndDontAskAgain);
        break;
    }
    // The answer already counts in memory, so a failed write is logged and the callback still goes
    // out.
    Save();
    // The lambda owns the callback and the name and does not refer to this object, so the answer
    // arrives even if the object is gone by then.
    engine::MainThread::Post([callback = std::move(callback), permission] {
        if (callback) callback(permission);
    });
    return true;
}

} // namespace platform
