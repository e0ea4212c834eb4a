#pragma once
// The window host: the client's screens drawn in a desktop window (or, offscreen, on a picture in
// memory through SDL's software renderer), with the mouse and keyboard as a player's finger and
// phone keyboard. A click acts on the top-most widget under it among those the console's `press`
// could reach; typing goes into the focused field; Escape is the phone's back key.
#include "engine/Object.h"
#include "engine/ui/Geometry.h"
#include "render/Frame.h"

#include <map>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {
class GameObject;
class InputField;
} // namespace engine

namespace mirel::render {
class Renderer;
}

namespace mirel::app {

class Client;

struct WindowOptions {
    bool offscreen = false; // a software-rendered picture in memory, no display needed
    int width = 0;          // 0: portrait phone proportions fitted to the display (offscreen 540x960)
    int height = 0;
    std::string font; // empty: the packaged DejaVu Sans
};

class WindowHost {
public:
    WindowHost(Client& client, WindowOptions options = {});
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Opens the window (or the offscreen picture); false with the reason otherwise.
    bool Open(std::string* error);
    // Draws the widget tree as it stands; a window shows it at once, or later (after a screenshot).
    enum class Show { Now, Later };
    void Draw(Show show = Show::Now);
    // Lays the widget tree out as the next frame would, without drawing it (what clicks are tested on).
    void Layout();
    // The open window or offscreen picture, if any (the console's `click` acts through it).
    static WindowHost* Current();
    // Writes the last drawn frame as PNG.
    bool Screenshot(const std::string& path, std::string* error);

    // Input, at a point of the 1080x1920 reference screen (top-left origin).
    void PointerDown(engine::Vector2 at);
    // Returns whether a widget took the touch.
    bool PointerUp(engine::Vector2 at);
    bool Click(engine::Vector2 at);
    void TypeText(const std::string& utf8);
    void Backspace();
    // Leaves the focused field, ending its edit.
    void EndEdit();
    // The phone's back key; false when nothing on screen goes back.
    bool Back();
    // Scrolls the top-most screen that runs past the phone's bottom by `distance` reference units
    // (positive: further down); false when no screen is that long.
    bool Scroll(float distance);
    engine::InputField* focused() const;

    // Real time until the window closes, the app quits or the process is interrupted.
    int RunRealTime();
    // Runs a console script in virtual time, drawing every frame; then writes `screenshot` if given.
    int RunScript(const std::string& path, const std::string& screenshot);

    const render::Frame& frame() const { return _frame; }
    render::Renderer& renderer() { return *_renderer; }
    SDL_Surface* surface() const { return _surface; } // offscreen only
    // The touchable widget a click at `at` would reach, or null.
    engine::GameObject* WidgetAt(engine::Vector2 at) const;

private:
    bool HandleEvents(); // false once the window closes
    Client& _client;
    WindowOptions _options;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdl = nullptr;
    SDL_Surface* _surface = nullptr;
    std::unique_ptr<render::Renderer> _renderer;
    render::Frame _frame;
    engine::Ref<engine::GameObject> _pressed;
    engine::Ref<engine::InputField> _focused;
    std::map<const engine::GameObject*, float> _scrolled;
    engine::Ref<engine::GameObject> _scrolledCanvas;
    double _caretClock = 0;
    bool _videoStarted = false;
};

} // namespace mirel::app
