/*
 * Shows the client's screens in an SDL window or an offscreen picture and turns mouse and keyboard
 * input into actions on its widgets. Open must succeed before anything is drawn. Each Draw first
 * lays the screens out into a stored frame, and touches and scrolling are then resolved against
 * that frame, so input acts on what was last laid out. RunRealTime reads events, advances the
 * engine and draws in a loop; RunScript lets the client's script drive the engine and draws from a
 * frame hook.
 */
#include "app/WindowHost.h"

#include "app/Client.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScreenDump.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <iostream>

namespace mirel::app {
namespace {

// A signal handler may do very little, so it only sets this flag, and the real-time loop tests it
// before every frame.
volatile std::sig_atomic_t gInterrupted = 0;
void OnSignal(int) {
    gInterrupted = 1;
}

// The host drawing frames while a script runs; the client's restarts clear the engine's frame
// hooks, so every start hooks it again.
WindowHost* gScripted = nullptr;
int gDrawHook = -1;
void HookDrawing() {
    if (!gScripted) return;
    // The newest hook's number replaces the old one, so RunScript removes the hook of the latest
    // start.
    gDrawHook = engine::Engine::AddFrameHook([] {
        if (!gScripted) return;
        // Virtual time runs far ahead of the display: a frame every 30 ms of real time is shown, so
        // a renderer waiting for the screen's refresh does not slow the script to real time.
        static std::chrono::steady_clock::time_point shown;
        auto now = std::chrono::steady_clock::now();
        if (now - shown < std::chrono::milliseconds(30)) return;
        shown = now;
        gScripted->Draw();
        // The script drives the session alone: what the window receives meanwhile is dropped.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    });
}
const bool registered = Client::RegisterStartHook([](Client&) { HookDrawing(); });

constexpr float kCaretPeriod = 0.5f;

WindowHost* gCurrent = nullptr; // the host whose window or picture is open

} // namespace

WindowHost::WindowHost(Client& client, WindowOptions options)
    : _client(client), _options(std::move(options)) {}

WindowHost* WindowHost::Current() {
    return gCurrent;
}

// Taken down in reverse order of making: the drawing code goes before the SDL renderer it uses,
// and that before the surface or window it draws into. The video system is shut down only if this
// host started it.
WindowHost::~WindowHost() {
    if (gScripted == this) gScripted = nullptr;
    if (gCurrent == this) gCurrent = nullptr;
    _renderer.reset();
    if (_sdl) SDL_DestroyRenderer(_sdl);
    if (_surface) SDL_FreeSurface(_surface);
    if (_window) SDL_DestroyWindow(_window);
    if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On failure returns false with the reason in `error`; whatever was made up to then stays in the
// members and the destructor frees it.
bool WindowHost::Open(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why + (SDL_GetError()[0] ? std::string(": ") + SDL_GetError() : std::string());
        return false;
    };
    // The offscreen picture is drawn in memory by the software renderer, so this path starts no
    // video system and works without a display.
    if (_options.offscreen) {
        int w = _options.width > 0 ? _options.width : 540, h = _options.height > 0 ? _options.height : 960;
        _surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!_surface) return fail("cannot make the offscreen picture");
        _sdl = SDL_CreateSoftwareRenderer(_surface);
        if (!_sdl) return fail("cannot make the software renderer");
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no display for the window");
        _videoStarted = true;
        int h = _options.height, w = _options.width;
        // Nine tenths of the usable height, kept between 480 and 960, and a 9:16 width unless one
        // is given. A usable height of 900 gives 810 by 455; 1080 gives 972, cut to 960, by 540.
        // The rectangle's first values serve if SDL cannot tell the bounds.
        if (h <= 0) {
            SDL_Rect usable{0, 0, 540, 960};
            SDL_GetDisplayUsableBounds(0, &usable);
            h = std::clamp(usable.h * 9 / 10, 480, 960);
        }
        if (w <= 0) w = h * 9 / 16;
        _window = SDL_CreateWindow("Mirel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE);
        if (!_window) return fail("cannot open the window");
        _sdl = SDL_CreateRenderer(_window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!_sdl) _sdl = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
        if (!_sdl) return fail("cannot draw in the window");
        // SDL sends typed characters as text events only while text input is on, and TypeText
        // depends on them.
        SDL_StartTextInput();
    }
    auto sprites = (std::filesystem::path(engine::Resources::Root()) / "Sprites").string();
    _renderer = std::make_unique<render::Renderer>(
        _sdl, _options.font.empty() ? render::kDefaultFont : _options.font, sprites);
    std::string why;
    if (!_renderer->Ready(&why)) {
        if (error) *error = why;
        return false;
    }
    gCurrent = this;
    return true;
}

void WindowHost::Layout() {
    render::Pointer pointer;
    pointer.pressed = _pressed.get();
    pointer.focused = _focused.get();
    if (_scrolledCanvas) pointer.scrolled = _scrolled;
    // The caret shows for the first half second of each full second since the last edit: 0.7 s
    // after a key it is hidden, after 1.2 s it shows again. Typing resets the clock, so it stays
    // visible meanwhile.
    pointer.caretOn = std::fmod(engine::Time::unscaledTime - _caretClock, 2 * kCaretPeriod) < kCaretPeriod;
    _frame = render::BuildFrame(pointer);
}

// Show::Later draws without presenting, which leaves the picture where Screenshot can still read
// it.
void WindowHost::Draw(Show show) {
    if (!_renderer) return;
    Layout();
    _renderer->Draw(_frame);
    if (show == Show::Now && _window) SDL_RenderPresent(_sdl);
}

bool WindowHost::Screenshot(const std::string& path, std::string* error) {
    if (!_sdl) {
        if (error) *error = "nothing drawn yet";
        return false;
    }
    return _surface ? render::SavePng(_surface, path, error) : render::SavePng(_sdl, path, error);
}

engine::GameObject* WindowHost::WidgetAt(engine::Vector2 at) const {
    // The same reach as the console's press: what no window, popup or loading screen covers.
    auto touchable = engine::ScreenDump::TouchableWidgets();
    // The frame says what lies under the point, and the filter skips widgets that cannot be
    // touched at the moment.
    return _frame.TopMost(at, [&](engine::GameObject* o) {
        return std::find(touchable.begin(), touchable.end(), o) != touchable.end();
    });
}

engine::InputField* WindowHost::focused() const {
    auto* f = _focused.get();
    return f && f->isActiveAndEnabled() ? f : nullptr;
}

void WindowHost::PointerDown(engine::Vector2 at) {
    _pressed = WidgetAt(at);
}

// Acts on release, and only when the same widget was under the pointer at both ends. Returns
// whether something took the touch.
bool WindowHost::PointerUp(engine::Vector2 at) {
    auto* down = _pressed.get();
    _pressed = nullptr;
    auto* target = WidgetAt(at);
    // A touch that slides off what it went down on presses nothing.
    if (!target || target != down) {
        // Releasing on empty space ends the editing; sliding onto another widget leaves it going.
        if (!target) EndEdit();
        return false;
    }
    if (auto* field = target->GetComponent<engine::InputField>(); field && field->enabled) {
        // A touch in the field being edited changes nothing, so onSelect is not sent twice.
        if (field == focused()) return true;
        // The old field is finished before the new one is checked, so touching a field that takes
        // no input still ends the edit.
        EndEdit();
        if (!field->IsInteractable()) return false;
        _focused = field;
        _caretClock = engine::Time::unscaledTime;
        field->onSelect.Invoke(field->text);
        return true;
    }
    // The edited text is handed over first, so its onEndEdit handlers have run by the time a
    // button acts.
    EndEdit();
    if (auto* b = target->GetComponent<engine::Button>(); b && b->enabled) return b->Press();
    if (auto* t = target->GetComponent<engine::Toggle>(); t && t->enabled) return t->Press();
    if (auto* d = target->GetComponent<engine::Dropdown>(); d && d->enabled && d->interactable) {
        // No list opens: each touch picks the next option, round.
        if (d->options.empty()) return false;
        // With three options, 0, 1 and 2, a touch on the last gives (2 + 1) % 3 = 0. The empty
        // list was turned away above because the remainder by zero is undefined.
        d->SetValue((d->value + 1) % static_cast<int>(d->options.size()));
        return true;
    }
    if (auto* s = target->GetComponent<engine::Slider>(); s && s->enabled && s->interactable) {
        // The release point along the box sets the value: for a range of 0 to 10 in a box 200
        // wide, 50 from its left edge asks for 2.5. Points past either edge are held to the ends,
        // and a box without width is skipped to avoid dividing by zero.
        if (const auto* hit = _frame.Find(target); hit && hit->box.width() > 0)
            s->SetValue(s->minValue + (s->maxValue - s->minValue) *
                                          engine::Clamp01((at.x - hit->box.x0) / hit->box.width()));
        return true;
    }
    return false;
}

bool WindowHost::Click(engine::Vector2 at) {
    PointerDown(at);
    return PointerUp(at);
}

// Text goes in at the end of the field, as no caret position is kept. Without a focused field it
// is dropped.
void WindowHost::TypeText(const std::string& utf8) {
    if (auto* f = focused()) {
        f->SetText(f->text + utf8);
        _caretClock = engine::Time::unscaledTime;
    }
}

void WindowHost::Backspace() {
    auto* f = focused();
    if (!f || f->text.empty()) return;
    std::string text = f->text;
    size_t at = text.size() - 1;
    // Steps back over UTF-8 continuation bytes to remove a whole character: "é" is C3 A9, so the
    // loop moves from A9 to C3 and both go.
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    text.erase(at);
    f->SetText(text);
    _caretClock = engine::Time::unscaledTime;
}

void WindowHost::EndEdit() {
    auto* f = focused();
    // Focus is cleared before the handlers run, so one that leads back here finds no field and
    // onEndEdit is not sent again. A field no longer active gets no event, because focused()
    // returns null for it.
    _focused = nullptr;
    if (f) f->onEndEdit.Invoke(f->text);
}

bool WindowHost::Back() {
    EndEdit();
    // The console's back key, so both hosts leave screens alike.
    auto result = _client.console().Execute("back");
    return result.ok;
}

bool WindowHost::Scroll(float distance) {
    // Pages are tried from the last, topmost one down, and the first that is longer than the
    // screen takes the scroll.
    for (auto it = _frame.pages.rbegin(); it != _frame.pages.rend(); ++it) {
        // Bars and popups that fit leave the wheel to the long screen beneath them.
        if (it->bottom <= render::kReferenceHeight + 0.5f) continue;
        // One screen is scrolled at a time: another one on top starts from its own top.
        if (_scrolledCanvas.get() != it->canvas) _scrolled.clear();
        _scrolledCanvas = it->canvas;
        float& at = _scrolled[it->canvas];
        // The offset stops where the page's bottom meets the screen's: a page 300 longer than the
        // screen scrolls from 0 to 300.
        at = std::clamp(at + distance, 0.f, it->bottom - render::kReferenceHeight);
        return true;
    }
    return false;
}

// Handles all waiting events; false means the window was asked to close, and what is still queued
// is then left.
bool WindowHost::HandleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Events come in window coordinates, while the frame and its widgets use the reference
        // size.
        auto at = [&](int x, int y) {
            return _renderer->ToReference(static_cast<float>(x), static_cast<float>(y));
        };
        switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) PointerDown(at(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) PointerUp(at(e.button.x, e.button.y));
            break;
        case SDL_TEXTINPUT:
            TypeText(e.text.text);
            break;
        case SDL_MOUSEWHEEL:
            // SDL counts a wheel turned up as positive, but offsets grow downwards, hence the
            // minus; one notch moves 160 units.
            Scroll(-static_cast<float>(e.wheel.y) * 160);
            break;
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
            case SDLK_ESCAPE:
            case SDLK_AC_BACK:
                Back();
                break;
            case SDLK_BACKSPACE:
                Backspace();
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_TAB:
                EndEdit();
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
    return true;
}

int WindowHost::RunRealTime() {
    _client.UseRealTime();
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!gInterrupted && !engine::Application::quitRequested) {
        if (!HandleEvents()) break;
        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // A long stall, such as a dragged window, advances the engine by at most a quarter second,
        // so 2 s away does not arrive as one huge step.
        engine::Engine::Tick(std::min(dt, 0.25f));
        Draw();
        // Without a window no events or close button can end the loop, so an offscreen host draws
        // one frame and returns.
        if (!_window) break;
        // Vsync paces the loop when the renderer has it; otherwise about 60 frames a second.
        auto spent = clock::now() - now;
        // A frame done in 5 ms sleeps 11 more; one that took 16 or longer, as when vsync held it,
        // does not sleep.
        if (spent < std::chrono::milliseconds(16))
            SDL_Delay(static_cast<Uint32>(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::milliseconds(16) - spent)
                    .count()));
    }
    return 0;
}

int WindowHost::RunScript(const std::string& path, const std::string& screenshot) {
    // Set before HookDrawing, which does nothing without it. The direct call covers the session
    // already running; later starts hook themselves.
    gScripted = this;
    HookDrawing();
    int rc = _client.RunScript(path);
    // The hook skips frames, so the script's final state is drawn once more. It is presented only
    // after the screenshot, because SDL does not promise the back buffer's content once it has
    // been presented.
    Draw(Show::Later);
    if (gDrawHook >= 0) engine::Engine::RemoveFrameHook(gDrawHook);
    gScripted = nullptr;
    if (!screenshot.empty()) {
        std::string error;
        if (!Screenshot(screenshot, &error)) {
            std::cerr << "mirel: " << error << "\n";
            // A failing script keeps its own code; 2 reports a failed screenshot after a script
            // that went well.
            return rc ? rc : 2;
        }
    }
    if (_window) SDL_RenderPresent(_sdl);
    return rc;
}

} // namespace mirel::app
