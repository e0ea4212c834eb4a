#pragma once
// Checks once per process that the cloud platform's native parts are available and announces it;
// the remote-configuration manager starts on that announcement.
#include "engine/Component.h"
#include "engine/Event.h"

namespace Kovalto {

class CloudInit : public engine::ComponentOf<CloudInit> {
public:
    static engine::Event<>& CloudInitializeEvent();
    // Set as soon as the check has started, so later copies of the component stay inert.
    static bool isInitialized();

    void Start() override;
};

} // namespace Kovalto
