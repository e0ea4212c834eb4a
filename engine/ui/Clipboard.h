#pragma once
// The device clipboard (kept in engine::Application::clipboard).
#include "engine/Application.h"

#include <string>

namespace engine {

class Clipboard {
public:
    static std::string Get() { return Application::clipboard; }
    static void Set(const std::string& text) { Application::clipboard = text; }
};

} // namespace engine
