#include "content/scenes/Tours.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UI.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

struct Host : ComponentOf<Host> {};

} // namespace

// One frame of a screen whose guided tour is running (the mascot speaks, a highlighted copy is
// shown, the continue button fades in) while 20 tweens move and scale its elements.
static void BM_FrameWithATourAnd20Tweens(benchmark::State& state) {
    Engine::Reset();
    auto* screen = GameObject::Create("Screen");
    screen->AddComponent<Canvas>();
    std::vector<Kovalto::Content::TourStep> steps;
    for (int i = 0; i < 3; ++i) {
        auto* element = GameObject::Create("Element" + std::to_string(i), screen);
        element->AddComponent<Button>();
        GameObject::Create("Label", element)->AddComponent<Text>("Botão " + std::to_string(i));
        steps.push_back({element, Kovalto::TutorialModals::ObjectsToShow::Type::NonButton, 0});
    }
    auto* tour = Kovalto::Content::BuildTour("TutorialBench", 0, 0, steps);
    Engine::RunFor(4); // past the introduction
    tour->PressContinue();
    Engine::RunFor(1.2); // the first step's copy is shown; its continue button is still to come
    auto* host = GameObject::Create("Tweens")->AddComponent<Host>();
    for (int i = 0; i < 20; ++i) {
        auto* rect = GameObject::Create("Moving" + std::to_string(i), screen)->AddComponent<RectTransform>();
        Ref<RectTransform> ref(rect);
        if (i % 2)
            host->StartRoutine(TweenMove(ref, {1000, 1000}, 1e9f, Ease::InOutSine));
        else
            host->StartRoutine(TweenScale(ref, {2, 2, 2}, 1e9f, Ease::InQuad));
    }
    for (auto _ : state)
        Engine::Tick(Engine::kDefaultStep);
    Engine::Reset();
}
BENCHMARK(BM_FrameWithATourAnd20Tweens);
