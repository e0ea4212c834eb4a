/*
 * Times the text dump of a screen and the search for a button on it. Both cases call TypicalScreen
 * first, which resets the engine and stacks a HUD, a shop window, a popup and the loading overlay.
 * The timed loops then only read that screen, and a final reset clears it for the next benchmark.
 */
#include "content/templates/Templates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UI.h"
#include "src/ui/Loading.h"
#include "src/ui/PopupManager.h"
#include "src/ui/WindowManager.h"
#include "src/ui/WindowTemplates.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

// A shop-like window: title, balance, a list of 12 offer rows (label, price, buy button), an e-mail
// field and a close button.
GameObject* BuildShop(GameObject* parent) {
    auto* root = GameObject::Create("ShopWindow", parent);
    root->AddComponent<RectTransform>();
    // The Window component has to sit on the root, because TypicalScreen fetches it with
    // GetComponent from what the template lookup returns.
    auto* window = root->AddComponent<Kovalto::Manager::Window>();
    GameObject::Create("Title", root)->AddComponent<Text>("Trocar pontos");
    GameObject::Create("Balance", root)->AddComponent<Text>("Saldo: 1.250 pontos");
    auto* list = GameObject::Create("List", root);
    list->AddComponent<LayoutGroup>();
    for (int i = 0; i < 12; ++i) {
        auto* row = GameObject::Create("Row" + std::to_string(i), list);
        // Amounts grow with the row: i = 2 reads "Pix de R$ 15,00" at "1500 pontos".
        GameObject::Create("Label", row)
            ->AddComponent<Text>("Pix de R$ " + std::to_string(5 * (i + 1)) + ",00");
        GameObject::Create("Price", row)->AddComponent<Text>(std::to_string(500 * (i + 1)) + " pontos");
        auto* buy = GameObject::Create("Buy", row);
        // Only the first three rows can be bought, so the screen holds both enabled and disabled
        // buttons.
        buy->AddComponent<Button>()->interactable = i < 3;
        GameObject::Create("Text", buy)->AddComponent<Text>("Trocar");
    }
    GameObject::Create("Email", root)->AddComponent<InputField>()->placeholderText = "Seu e-mail";
    auto* close = GameObject::Create("CloseButton", root);
    // The window is told which button closes it; the caption "Fechar" added below is what the
    // button search looks for.
    window->closeButton = close->AddComponent<Button>();
    GameObject::Create("Text", close)->AddComponent<Text>("Fechar");
    return root;
}

// Order matters here: the reset comes first so that nothing from an earlier benchmark remains, and
// the shop is registered before it is looked up by name.
void TypicalScreen() {
    Engine::Reset();
    Kovalto::Content::RegisterTemplates();
    Kovalto::UI::WindowTemplates::Register("ShopWindow", BuildShop);
    for (int i = 0; i < 20; ++i)
        GameObject::Create("Hud" + std::to_string(i))->AddComponent<Text>("Nível " + std::to_string(i));
    auto* shop = Kovalto::UI::WindowTemplates::Get("ShopWindow")->GetComponent<Kovalto::Manager::Window>();
    Kovalto::Manager::WindowManager::SetWindow(shop, false, false);
    using namespace Kovalto::Manager::Popup;
    // Both buttons carry a null callback, as nothing presses them in these benchmarks.
    PopupManager::Show(PopupStyle("Confirma a troca?", "Atenção!",
                                  {ButtonStyle("Sim", nullptr), ButtonStyle("Não", nullptr)}));
    Kovalto::Loading::ShowLoading();
    // Runs two frames before timing starts, so the loops do not include the screen's first
    // updates.
    Engine::RunFrames(2);
}

} // namespace

// What the console prints after every command: a window of 12 rows, a popup, the loading overlay
// and a scene HUD.
static void BM_ScreenDumpOfATypicalScreen(benchmark::State& state) {
    TypicalScreen();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string dump = ScreenDump::Render();
        bytes = dump.size();
        benchmark::DoNotOptimize(dump);
    }
    // Holds the length of the last dump, which helps tell a slower renderer from a larger screen.
    state.counters["bytes"] = static_cast<double>(bytes);
    Engine::Reset();
}
BENCHMARK(BM_ScreenDumpOfATypicalScreen);

// The search is for the shop's close button, and each pass repeats it in full over the unchanged
// screen.
static void BM_FindButtonOnATypicalScreen(benchmark::State& state) {
    TypicalScreen();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScreenDump::FindButtons("Fechar"));
    Engine::Reset();
}
BENCHMARK(BM_FindButtonOnATypicalScreen);
