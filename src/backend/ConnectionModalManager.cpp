/*
 * Reacts to connectivity events by opening the modal and stopping scaled time, then leaves the way
 * out to one coroutine. When the network returns, OnConnection just records it; CountDown reads
 * that flag and does the closing, reloading and unpausing. The two share isConnection and
 * _countDown, whose running state also means the modal is up.
 */
#include "src/backend/ConnectionModalManager.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "src/backend/CheckConnectionInternet.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::Networking {

void ConnectionModalManager::Start() {
    isConnection = CheckConnectionInternet::isConnection();
    _listener = CheckConnectionInternet::checkConnectionEvent().AddListener([ref = engine::Ref(this)](bool connected) {
        // The Ref is checked because the event is process-wide and can outlive this component.
        if (auto* self = ref.get()) self->OnConnection(connected);
    });
}

void ConnectionModalManager::OnDestroy() {
    if (_listener) CheckConnectionInternet::checkConnectionEvent().RemoveListener(_listener);
    // Zero marks no listener, so a repeated call removes nothing.
    _listener = 0;
    // Leaving the scene with the modal up must not leave the game paused.
    if (_countDown.IsRunning()) PauseGame(false);
}

void ConnectionModalManager::PauseGame(bool isPause) { engine::Time::timeScale = isPause ? 0.f : 1.f; }

void ConnectionModalManager::OnConnection(bool connected) {
    isConnection = connected;
    if (connected) return;
    if (_countDown.IsRunning()) return; // the modal is already up and counting
    PauseGame(false);
    auto* window = Manager::WindowManager::SetWindow(modalTag, kModalName, false, false);
    connectionModal = window ? window->gameObject()->GetComponentInChildren<ConnectionModal>(true) : nullptr;
    _countDown = StartRoutine(CountDown(timeToCheckModalConnection));
    PauseGame(true);
}

engine::Routine ConnectionModalManager::CountDown(float seconds) {
    for (;;) {
        if (isConnection) {
            Manager::WindowManager::CloseWindow(kModalName);
            engine::SceneManager::LoadScene(realodSceneIndex);
            PauseGame(false);
            co_return;
        }
        float remaining = seconds;
        while (remaining > 0) {
            if (auto* modal = connectionModal.get()) modal->SetTime(remaining);
            // Pausing sets the time scale to 0, so the count needs unscaled time to advance.
            remaining -= engine::Time::unscaledDeltaTime;
            co_await engine::NextFrame();
        }
        if (auto* modal = connectionModal.get()) modal->SetText("Tentando reconexão...");
        double until = engine::Time::unscaledTime + 3.0;
        // Ends after three seconds or once the flag turns true; a connection regained mid-count
        // ends it at once.
        co_await engine::WaitWhile([this, until] { return !isConnection && engine::Time::unscaledTime < until; });
    }
}

} // namespace Kovalto::Networking
