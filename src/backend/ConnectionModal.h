#pragma once
// The reconnection modal's one text: the countdown or a free text.
#include "engine/Component.h"
#include "engine/ui/Text.h"

#include <string>

namespace Kovalto::Networking {

class ConnectionModal : public engine::ComponentOf<ConnectionModal> {
public:
    engine::Ref<engine::Text> text;

    void Awake() override;
    void RemapRefs(const engine::RefRemapper& map) override { map(text); }
    // "Tentando reconexão em:\n" and the seconds left as "0:00" (never below 0).
    void SetTime(float seconds);
    void SetText(const std::string& value);
};

} // namespace Kovalto::Networking
