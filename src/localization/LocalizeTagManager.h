#pragma once
// Marks an object whose children carry localized components; it has no behaviour.
#include "engine/Component.h"

namespace Kovalto {

class LocalizeTagManager : public engine::ComponentOf<LocalizeTagManager> {};

} // namespace Kovalto
