#pragma once
// Method discovery for markers. Our registry is filled at load time (see OnPreloadAttribute), so
// discovery is a walk over it in registration order.
#include "src/core/OnPreloadAttribute.h"

#include <vector>

namespace Kovalto {

class EngineUtilities {
public:
    static std::vector<OnPreloadAttribute::Entry> GetAllMethodsWithAttribute() { return OnPreloadAttribute::Registry(); }
};

} // namespace Kovalto
