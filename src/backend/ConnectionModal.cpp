/*
 * Finds the modal's text label if none is assigned and writes the countdown or message into it.
 */
#include "src/backend/ConnectionModal.h"

#include "engine/GameObject.h"
#include "engine/text/NumberFormat.h"

namespace Kovalto::Networking {

void ConnectionModal::Awake() {
    if (!text && gameObject()) text = gameObject()->GetComponentInChildren<engine::Text>(true);
}

void ConnectionModal::SetTime(float seconds) {
    if (seconds < 0) seconds = 0;
    SetText("Tentando reconexão em:\n" + engine::ToString(seconds, "0:00"));
}

void ConnectionModal::SetText(const std::string& value) {
    // Without a label the value is dropped silently.
    if (auto* t = text.get()) t->text = value;
}

} // namespace Kovalto::Networking
