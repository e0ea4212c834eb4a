#pragma once
// Developer example: logs the URL of its entry filled with five sample arguments when it starts.
#include "engine/Component.h"
#include "src/backend/URLId.h"

namespace Kovalto::Networking {

class GetURLExample : public engine::ComponentOf<GetURLExample> {
public:
    URLId url;
    void Start() override;
};

} // namespace Kovalto::Networking
