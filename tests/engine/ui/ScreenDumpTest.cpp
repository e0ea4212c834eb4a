/*
 * Builds small scenes and checks how the screen dump turns them into text and finds widgets in
 * them. Both views walk the canvases from the highest sorting order down, with objects outside any
 * canvas last. They differ on what is hidden: the text leaves out what cannot be seen, while the
 * searches also leave out widgets that lie under something that would take the touch. Expected
 * texts are compared whole, so order and indentation count.
 */
#include "engine/GameObject.h"
#include "engine/ui/UI.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace engine;

class ScreenDumpTest : public mirel::test::EngineTest {
protected:
    // Returns the object and not its Canvas, so that callers can hang children and further
    // components on it.
    static GameObject* CanvasNamed(const std::string& name, int order) {
        auto* go = GameObject::Create(name);
        go->AddComponent<Canvas>()->sortingOrder = order;
        return go;
    }
    // The text sits on a child object of its own, never on the parent. A button or toggle
    // therefore has to look below itself for its caption.
    static Text* Label(GameObject* parent, const std::string& text) {
        return GameObject::Create("Label", parent)->AddComponent<Text>(text);
    }
    // Returns the component, which is what the searches return, so results can be compared by
    // pointer.
    static Button* MakeButton(GameObject* parent, const std::string& name, const std::string& label) {
        auto* go = GameObject::Create(name, parent);
        auto* b = go->AddComponent<Button>();
        Label(go, label);
        return b;
    }
};

// Stands for a component that brings its own line to the dump by overriding Describe.
class Badge : public ComponentOf<Badge> {
public:
    std::string Describe() const override { return "badge: 3 novos"; }
};

TEST_F(ScreenDumpTest, ReadsCanvasesFromTheTopAndLeavesOutWhatCannotBeSeen) {
    // Scene objects under no canvas come last, whatever their creation order.
    Label(GameObject::Create("World"), "Nível 12");
    auto* windows = CanvasNamed("CanvasWindow", 10);
    Label(windows, "Loja");
    // A button that cannot be pressed is still visible, so it is listed and marked as disabled.
    MakeButton(windows, "Buy", "Comprar")->interactable = false;
    auto* field = GameObject::Create("Email", windows)->AddComponent<InputField>();
    field->placeholderText = "Digite seu e-mail";
    auto* hidden = GameObject::Create("Hidden", windows);
    Label(hidden, "escondido");
    hidden->SetActive(false);
    Label(windows, ""); // empty texts show nothing
    // Full transparency hides a text just as emptiness does.
    Label(windows, "transparente")->color.a = 0;
    auto* faded = GameObject::Create("Faded", windows);
    // The group's alpha applies to everything below it, so the label is left out although its own
    // colour is opaque.
    faded->AddComponent<CanvasGroup>()->alpha = 0;
    Label(faded, "sumiu");
    // Added last but printed first under its canvas, because it sits on the canvas object itself
    // and the labels are children.
    windows->AddComponent<Badge>();

    auto* popup = CanvasNamed("CanvasPopup", 11);
    Label(popup, "Atenção!");
    MakeButton(popup, "Ok", "OK");
    auto* bar = GameObject::Create("Bar", popup)->AddComponent<Image>();
    bar->type = ImageType::Filled;
    bar->fillAmount = 0.57f;
    // With order 50 this canvas would lead the dump, so a mistake here would show at the top. Its
    // object stays active and just the Canvas component is switched off.
    auto* off = CanvasNamed("Off", 50);
    Label(off, "desligado");
    off->GetComponent<Canvas>()->SetEnabled(false);

    // Order 11 comes before 10. A placeholder is shown in parentheses to tell it from typed text,
    // and a filled image reads as a percentage: 0.57 gives 57%.
    EXPECT_EQ(ScreenDump::Render(), "== CanvasPopup ==\n"
                                    "  Atenção!\n"
                                    "  [OK]\n"
                                    "  bar Bar: 57%\n"
                                    "== CanvasWindow ==\n"
                                    "  badge: 3 novos\n"
                                    "  Loja\n"
                                    "  [Comprar] (disabled)\n"
                                    "  input Email: (Digite seu e-mail)\n"
                                    "== (scene) ==\n"
                                    "  Nível 12\n");
}

TEST_F(ScreenDumpTest, FindsButtonsAndFieldsTopMostFirst) {
    auto* low = CanvasNamed("Low", 1);
    auto* lowOk = MakeButton(low, "A", "OK");
    auto* high = CanvasNamed("High", 5);
    // The spaces and lower case are deliberate: a search for "OK" must still find this caption.
    auto* highOk = MakeButton(high, "B", " ok ");
    MakeButton(high, "Close", "X");
    auto* field = GameObject::Create("Senha", high)->AddComponent<InputField>();
    field->placeholderText = "Sua senha";

    // Canvas order decides, not creation order, as the lower button was made first.
    EXPECT_EQ(ScreenDump::FindButtons("OK"), (std::vector<Button*>{highOk, lowOk}));
    EXPECT_EQ(ScreenDump::FindButtons("close").size(), 1u); // by object name too
    EXPECT_TRUE(ScreenDump::FindButtons("Cancelar").empty());
    // A field is found by its placeholder, in any letter case, or by its object name.
    EXPECT_EQ(ScreenDump::FindInputField("sua senha"), field);
    EXPECT_EQ(ScreenDump::FindInputField("Senha"), field);
    // With the upper canvas gone the search falls through to the lower one, and the field has no
    // other match.
    high->SetActive(false);
    EXPECT_EQ(ScreenDump::FindButtons("OK"), std::vector<Button*>{lowOk});
    EXPECT_EQ(ScreenDump::FindInputField("Senha"), nullptr);
}

TEST_F(ScreenDumpTest, WidgetsUnderAFullScreenRaycastTargetCannotBeFound) {
    MakeButton(GameObject::Create("World"), "Play", "Jogar");
    auto* low = CanvasNamed("Low", 1);
    auto* lowOk = MakeButton(low, "Ok", "OK");
    GameObject::Create("Email", low)->AddComponent<InputField>();
    auto* high = CanvasNamed("High", 5);
    // The canvas needs a size, since the stretched objects below take theirs from it.
    high->AddComponent<RectTransform>()->sizeDelta = {1080, 1920};
    high->AddComponent<GraphicRaycaster>();
    // Creation order matters here: this button comes before the backdrop, so it is drawn under it,
    // and "Close" comes after, so it is drawn over it.
    MakeButton(high, "Before", "Antes");
    // An object between canvas and backdrop lets later cases change a parent's scale or group
    // without touching the backdrop itself.
    auto* holder = GameObject::Create("Holder", high);
    holder->AddComponent<RectTransform>()->Stretch();
    auto* backdrop = GameObject::Create("Backdrop", holder);
    backdrop->AddComponent<RectTransform>()->Stretch();
    auto* image = backdrop->AddComponent<Image>();
    auto* after = MakeButton(high, "Close", "Fechar");

    // What the blocker is, and whether it still covers what lies under it.
    struct Case {
        const char* what;
        // Applied to the one scene all cases share. The lambdas hold the local pointers by
        // reference, so they must not outlive this test.
        std::function<void()> change;
        bool covers;
    };
    std::vector<Case> cases = {
        {"stretched raycast target", [] {}, true},
        {"transparent, still takes touches", [&] { image->color.a = 0; }, true},
        {"sized to the screen around the centre",
         [&] {
             auto* r = backdrop->GetComponent<RectTransform>();
             // With both anchors at the centre, sizeDelta is the full size. Covering is thus
             // judged by the resulting area and not by the anchors being stretched.
             r->anchorMin = r->anchorMax = {0.5f, 0.5f};
             r->sizeDelta = {1080, 1920};
         },
         true},
        {"not a raycast target", [&] { image->raycastTarget = false; }, false},
        {"image disabled", [&] { image->SetEnabled(false); }, false},
        {"inactive", [&] { backdrop->SetActive(false); }, false},
        {"smaller than the screen",
         [&] {
             // With stretched anchors sizeDelta is added to the parent's size, so -200 leaves 880
             // of the 1080 units in width.
             backdrop->GetComponent<RectTransform>()->sizeDelta = {-200, 0};
         },
         false},
        {"shrunk by its parent's scale",
         [&] {
             // Half the width, 540 units, is enough to uncover the screen, though the backdrop's
             // own numbers have not changed.
             holder->GetComponent<RectTransform>()->localScale = {0.5f, 1, 1};
         },
         false},
        {"canvas takes no touches", [&] { high->GetComponent<GraphicRaycaster>()->SetEnabled(false); },
         false},
        {"group lets touches through", [&] { holder->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(ScreenDump::FindButtons("OK").empty(), c.covers);
        // The counterpart of FindButtons: the button is in exactly one of the two lists, so a
        // caller can tell a covered button from a missing one.
        EXPECT_EQ(ScreenDump::FindCoveredButtons("OK"),
                  c.covers ? std::vector<Button*>{lowOk} : std::vector<Button*>{});
        EXPECT_EQ(ScreenDump::FindInputField("Email") == nullptr, c.covers);
        EXPECT_EQ(ScreenDump::FindButtons("Jogar").empty(), c.covers); // the scene lies under every canvas
        EXPECT_EQ(ScreenDump::FindButtons("Antes").empty(), c.covers); // drawn before it on the same canvas
        EXPECT_EQ(ScreenDump::FindButtons("Fechar"), std::vector<Button*>{after});     // drawn after it
        EXPECT_EQ(ScreenDump::FindButtons("High/Close"), std::vector<Button*>{after}); // by path
        EXPECT_NE(ScreenDump::Render().find("[Antes]"), std::string::npos); // still seen through it
        // Back to the covering state.
        image->color.a = 1;
        image->raycastTarget = true;
        image->SetEnabled(true);
        backdrop->SetActive(true);
        backdrop->GetComponent<RectTransform>()->Stretch();
        holder->GetComponent<RectTransform>()->localScale = Vector3::one();
        high->GetComponent<GraphicRaycaster>()->SetEnabled(true);
        // The group exists only once the last case has added it, hence the check. Anything a new
        // case changes must be restored in this block, or the cases after it start from the wrong
        // state.
        if (auto* g = holder->GetComponent<CanvasGroup>()) g->blocksRaycasts = true;
    }
}

TEST_F(ScreenDumpTest, NestedCanvasesSortOnlyWhenTheyOverride) {
    auto* outer = CanvasNamed("Outer", 1);
    Label(outer, "fora");
    auto* inner = GameObject::Create("Inner", outer);
    auto* c = inner->AddComponent<Canvas>();
    // Has no effect yet: without overrideSorting the inner canvas is part of the outer one and its
    // label is printed there.
    c->sortingOrder = 9;
    Label(inner, "dentro");
    EXPECT_EQ(ScreenDump::Render(), "== Outer ==\n  fora\n  dentro\n");
    // Now order 9 counts against the outer 1, so the inner canvas gets a section of its own and
    // comes first.
    c->overrideSorting = true;
    EXPECT_EQ(ScreenDump::Render(), "== Inner ==\n  dentro\n== Outer ==\n  fora\n");
}

TEST_F(ScreenDumpTest, CompoundWidgetsReadAsOneLineEach) {
    auto* screen = CanvasNamed("Settings", 3);
    auto* music = GameObject::Create("Music", screen);
    // The toggle takes its caption from the child label, and the two share one line.
    music->AddComponent<Toggle>()->isOn = true;
    Label(music, "Música");
    auto* volume = GameObject::Create("Volume", screen)->AddComponent<Slider>();
    volume->value = 0.25f;
    auto* method = GameObject::Create("Method", screen);
    auto* dropdown = method->AddComponent<Dropdown>();
    dropdown->AddOptions({"Pix", "PayPal"});
    // Options count from zero, so 1 is the second, "PayPal".
    dropdown->SetValue(1);
    Label(method, "PayPal"); // the caption label is part of the dropdown
    auto* pin = GameObject::Create("Pin", screen)->AddComponent<InputField>();
    // A PIN is masked in the dump, one asterisk for each character, so its digits do not show up
    // in the text.
    pin->contentType = ContentType::Pin;
    pin->text = "1234";
    pin->readOnly = true;
    // A line break in a text starts a new line with the same indent, so each line of the dump
    // stays within its canvas.
    Label(GameObject::Create("Multi", screen), "linha 1\nlinha 2");
    EXPECT_EQ(ScreenDump::Render(), "== Settings ==\n"
                                    "  [x] Música\n"
                                    "  slider Volume: 25%\n"
                                    "  dropdown Method: PayPal\n"
                                    "  input Pin: \"****\" (read-only)\n"
                                    "  linha 1\n"
                                    "  linha 2\n");
}

} // namespace
