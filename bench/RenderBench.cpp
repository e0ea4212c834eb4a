// One frame of the statement window with 50 lines, laid out and drawn through SDL's software
// renderer at the window's default size (540x960) and at the reference size (1080x1920).
#include "content/templates/StatementWindow.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UI.h"
#include "render/Frame.h"
#include "render/Renderer.h"
#include "src/core/Row.h"
#include "src/core/Table.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

namespace {

using namespace engine;

// Empties the engine, builds the window directly under a canvas of its own, then fills the table
// through AddRow. It runs before the timed loop, so creating the rows is not part of the measured
// frame.
void StatementOfFiftyLines() {
    Engine::Reset();
    auto* canvas = GameObject::Create("CanvasWindow");
    canvas->AddComponent<Canvas>()->sortingOrder = 10;
    canvas->AddComponent<GraphicRaycaster>();
    auto* root = Kovalto::Content::BuildStatementWindow(canvas);
    root->SetActive(true);
    auto* table = root->GetComponentInChildren<Kovalto::Table>(true);
    for (int i = 0; i < 50; ++i) {
        auto* row = table->AddRow();
        row->gameObject()->SetActive(true);
        // The texts follow from i alone, so every run draws the same rows: i = 12 gives
        // "04/03/2026 12:00:00", with days 01 to 09 and hours 10 to 19.
        row->SetRowText(0,
                        "0" + std::to_string(1 + i % 9) + "/03/2026 1" + std::to_string(i % 10) + ":00:00");
        row->SetRowText(1, i % 4 == 3 ? "Transferência Pix" : "Pontos recebidos dos níveis");
        // Each fourth row (i = 3, 7, 11...) is a red debit of 1000; the others are green credits,
        // such as +5 for i = 4.
        row->SetRowText(2, i % 4 == 3 ? "<color=red>-1000</color>"
                                      : "<color=green>+" + std::to_string(i + 1) + "</color>");
    }
}

void BM_StatementFrame(benchmark::State& state) {
    StatementOfFiftyLines();
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        // The renderer is built on sdl, so this inner block ends its life before
        // SDL_DestroyRenderer runs.
        mirel::render::Renderer renderer(sdl);
        std::string error;
        if (!renderer.Ready(&error)) {
            // The timed loop is skipped on this path, but the clean-up after the block still runs.
            state.SkipWithError(error.c_str());
        } else {
            size_t items = 0;
            for (auto _ : state) {
                auto frame = mirel::render::BuildFrame();
                renderer.Draw(frame);
                items = frame.items.size();
            }
            state.counters["items"] = static_cast<double>(items);
        }
    }
    // The software renderer draws into the surface, so it has to go first.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    Engine::Reset();
}
BENCHMARK(BM_StatementFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

} // namespace
