#pragma once
// Marks the button that the phone's back key presses while it is the top-most button a player
// could touch (a screen's "Voltar", a menu's way out).
#include "engine/Component.h"

namespace engine {

class BackKey : public ComponentOf<BackKey> {};

} // namespace engine
