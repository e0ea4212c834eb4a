#include "engine/Engine.h"
#include "engine/Log.h"

int main() {
    engine::Log::SetConsole(true);
    engine::Log::Info("mirel");
    engine::Engine::RunFrames(1);
    return 0;
}
