/*
 * Backs a few independent screen components. UIManager keeps the first instance to wake and
 * switches two panels so that one shows while the other hides. The rest act once at start: one
 * reveals a randomly drawn text, another waits briefly and then follows its first child if that is
 * hidden.
 */
#include "src/ui/ViewHelpers.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Reset.h"

namespace Kovalto {
namespace {

engine::Ref<UIManager>& Instance() {
    static engine::ResetStatic<engine::Ref<UIManager>> instance;
    return instance.Get();
}

} // namespace

UIManager* UIManager::instance() {
    return Instance().get();
}

void UIManager::Awake() {
    auto& first = Instance();
    // Also true once the earlier holder is destroyed, so a later instance can take the slot.
    if (!first) {
        first = engine::Ref<UIManager>(this);
        return;
    }
    if (first.get() == this) return;
    engine::Log::Info("Instance already exists, destroying object!");
    engine::Destroy(this);
}

void UIManager::LoginScreen() {
    if (loginUI) loginUI->SetActive(true);
    if (registerUI) registerUI->SetActive(false);
}

void UIManager::RegisterScreen() {
    if (loginUI) loginUI->SetActive(false);
    if (registerUI) registerUI->SetActive(true);
}

void OpenURLStatic::OpenURL(const std::string& url) {
    engine::Application::OpenURL(url);
}

void MessageLoadingManager::Start() {
    int count = static_cast<int>(TxtMessageLoading.size());
    sort = engine::Random::Range(0, count);
    // An empty list still draws a number, but this test stops it from being used as an index.
    if (count > 0 && TxtMessageLoading[static_cast<size_t>(sort)])
        TxtMessageLoading[static_cast<size_t>(sort)]->gameObject()->SetActive(true);
}

void SetParentActiveToChild::Start() {
    StartRoutine(Check());
}

engine::Routine SetParentActiveToChild::Check() {
    auto wait = engine::WaitForSeconds(0.1f);
    // The child is read after the wait, so a change made to it in the first 0.1 s still counts.
    co_await wait;
    auto& children = gameObject()->children();
    if (children.empty()) co_return;
    engine::GameObject* child = children.front().get();
    bool active = child->activeSelf();
    engine::Log::Info(child->name + " " + (active ? "True" : "False"));
    if (!active) gameObject()->SetActive(false);
}

} // namespace Kovalto
