/*
 * Turns the loaded scenes into text lines and into lists of widgets that a touch can or cannot
 * reach. One depth-first walk starts at each scene root, carries opacity, layout box and touch
 * state down the tree, and fills a Section per root and per separately sorted canvas. The sections
 * are then sorted from the top canvas down, and the scene's own objects are joined into one.
 * Rendering and lookups start from that same list, so they agree on what is visible and in what
 * order. Nothing is kept between calls: each walks the scenes again and returns plain pointers to
 * live objects.
 */
#include "engine/ui/ScreenDump.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {
namespace {

// One canvas, or the objects of a scene root that lie under no canvas. Each draws list runs
// parallel to its widget list: entry i of `buttonDraws` belongs to entry i of `buttons`, so both
// must be extended together.
struct Section {
    std::string title;
    int order = 0;
    bool canvas = false;
    size_t sequence = 0; // hierarchy order, for ties
    std::vector<std::string> lines;
    std::vector<GameObject*> objects;
    std::vector<Button*> buttons;
    std::vector<size_t> buttonDraws; // draw position of each button (later draws on top)
    std::vector<InputField*> inputs;
    std::vector<size_t> inputDraws;
    std::vector<GameObject*> widgets; // every compound widget, for pointers
    std::vector<size_t> widgetDraws;
    // Filled only for canvas sections, which is why merging the scene's own sections need not
    // carry it over.
    std::vector<size_t> blockerDraws; // full-screen raycast targets: nothing drawn before them is touchable
};

// A rectangle in the root canvas's units.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Where `rect` lands inside `parent`; `scale` turns its local units into the canvas's.
Box Layout(const Box& parent, const RectTransform& rect, Vector2& scale) {
    // The parent box is already in canvas units, so only `sizeDelta` and `anchoredPosition` are
    // multiplied by `scale`. In a parent from 0 to 1000, with anchors and pivot at 0.5, size 100
    // and no offset, the pivot lands at 500 and the box spans 450 to 550.
    float w = parent.x1 - parent.x0, h = parent.y1 - parent.y0;
    float ax0 = parent.x0 + rect.anchorMin.x * w, ax1 = parent.x0 + rect.anchorMax.x * w;
    float ay0 = parent.y0 + rect.anchorMin.y * h, ay1 = parent.y0 + rect.anchorMax.y * h;
    float sw = (ax1 - ax0) + rect.sizeDelta.x * scale.x;
    float sh = (ay1 - ay0) + rect.sizeDelta.y * scale.y;
    float px = ax0 + (ax1 - ax0) * rect.pivot.x + rect.anchoredPosition.x * scale.x;
    float py = ay0 + (ay1 - ay0) * rect.pivot.y + rect.anchoredPosition.y * scale.y;
    // The element's own scale changes its size but not its offset, and joins `scale` only now, for
    // the children. A local scale of 2 grows the box above around its pivot to 400 to 600.
    // Rotation is not taken into account.
    sw *= rect.localScale.x;
    sh *= rect.localScale.y;
    scale = {scale.x * rect.localScale.x, scale.y * rect.localScale.y};
    return Box{px - sw * rect.pivot.x, py - sh * rect.pivot.y, px + sw * (1 - rect.pivot.x),
               py + sh * (1 - rect.pivot.y)};
}

bool Covers(const Box& b, const Box& screen) {
    // Half a unit of tolerance per edge absorbs float rounding: on a 1080 wide screen a box from
    // 0.4 to 1079.6 still covers, one starting at 0.6 does not.
    constexpr float kSlack = 0.5f;
    return b.x0 <= screen.x0 + kSlack && b.y0 <= screen.y0 + kSlack && b.x1 >= screen.x1 - kSlack &&
           b.y1 >= screen.y1 - kSlack;
}

// Where a root canvas's children are laid out: its own size, or the reference screen.
Box ScreenOf(const GameObject* canvas) {
    auto* rect = canvas->GetComponent<RectTransform>();
    // Both sides must be positive, otherwise the fixed size below stands in for the whole
    // rectangle.
    if (rect && rect->sizeDelta.x > 0 && rect->sizeDelta.y > 0)
        return Box{0, 0, rect->sizeDelta.x, rect->sizeDelta.y};
    return Box{0, 0, 1080, 1920};
}

// Out-of-range fractions are clamped first, and halves round up: 0.125 gives 13%, 1.7 gives 100%.
std::string Percent(float fraction) {
    return std::to_string(static_cast<int>(std::lround(Clamp01(fraction) * 100))) + "%";
}

// Dropping '\r' first makes both line-ending styles read alike: "a\r\nb" becomes "a / b".
std::string OneLine(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\r') continue;
        if (c == '\n')
            out += " / ";
        else
            out += c;
    }
    return out;
}

// A text's own line breaks stay; the dump indents each of its lines alike.
std::string KeepLines(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '\r') out += c;
    // Trailing breaks would print as blank indented lines; breaks inside the text stay.
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::string Lower(std::string s) {
    // The cast matters because tolower is undefined for negative char values, which UTF-8 bytes
    // can be.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    // A blank string has no first character to cut from; past this check the second search must
    // succeed.
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// "  Play " equals "play", and two blank strings are equal.
bool SameText(const std::string& a, const std::string& b) {
    return Lower(Trim(a)) == Lower(Trim(b));
}

// Accepts null, so a GetComponent result can be passed straight in.
bool Shows(const Component* c) {
    return c && c->enabled;
}

// Texts of the subtree, for labels of compound widgets.
std::string LabelOf(const GameObject* o, float alpha) {
    // `alpha` is the combined canvas group opacity at the widget, so a faded-out widget has no
    // label whatever its texts' own colours are.
    std::string out;
    for (Text* t : o->GetComponentsInChildren<Text>()) {
        if (!t->enabled || t->text.empty() || t->color.a <= 0 || alpha <= 0) continue;
        if (!out.empty()) out += ' ';
        out += OneLine(t->text);
    }
    return out;
}

// Collects sections during one traversal. Both counters run on across roots and scenes, so
// sequence and draw numbers are unique within a walk.
class Walker {
public:
    std::vector<Section> sections;

    void Root(GameObject* root) {
        // Each root starts outside a canvas; this section stays empty if all its visible content
        // sits under canvases.
        sections.push_back(NewSection("", 0, false));
        Inherited place;
        Walk(root, sections.size() - 1, 1.f, place);
    }

private:
    // What touches and layout inherit from the parents.
    struct Inherited {
        Box box;
        Box screen;
        Vector2 scale{1, 1};
        bool touchable = false; // under a canvas that takes touches
        bool blocks = true;     // no canvas group above lets touches through
    };

    size_t _sequence = 0;
    size_t _draws = 0;

    Section NewSection(const std::string& title, int order, bool canvas) {
        Section s;
        s.title = title;
        s.order = order;
        s.canvas = canvas;
        s.sequence = _sequence++;
        return s;
    }

    // `alpha` and `place` are passed by value, so changes made here reach the subtree but not the
    // siblings. `section` is an index because the vector may reallocate as canvases are added.
    void Walk(GameObject* o, size_t section, float alpha, Inherited place) {
        if (!o->activeInHierarchy()) return;
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled) {
            // Nested groups multiply: 0.5 inside 0.5 gives 0.25. A group that ignores its parents
            // starts afresh for both opacity and touches.
            alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
            place.blocks = g->ignoreParentGroups ? g->blocksRaycasts : place.blocks && g->blocksRaycasts;
        }
        bool rootCanvas = false;
        if (auto* canvas = o->GetComponent<Canvas>()) {
            // A disabled canvas hides its whole subtree, nested canvases included.
            if (!canvas->enabled) return;
            bool nested = sections[section].canvas;
            // A nested canvas without its own sorting stays in the enclosing section and is read
            // in place.
            if (!nested || canvas->overrideSorting) {
                sections.push_back(NewSection(o->name, canvas->sortingOrder, true));
                section = sections.size() - 1;
            }
            // Only the outermost canvas defines the screen; a nested one with its own sorting
            // keeps the inherited box and scale.
            if (!nested) {
                rootCanvas = true;
                place.box = place.screen = ScreenOf(o);
                place.scale = {1, 1};
            }
            if (auto* r = o->GetComponent<GraphicRaycaster>(); r && r->enabled) place.touchable = true;
        }
        auto* rect = o->GetComponent<RectTransform>();
        // A root canvas already has its box from ScreenOf and must not be laid out inside itself.
        if (rect && !rootCanvas) place.box = Layout(place.box, *rect, place.scale);
        // Parents are numbered before their children and earlier siblings before later ones, so a
        // higher number within a section means drawn on top.
        size_t draw = _draws++;
        // Transparent raycast targets still take touches, so blockers count whatever their alpha.
        if (auto* img = o->GetComponent<Image>(); img && img->enabled && img->raycastTarget && rect &&
                                                  sections[section].canvas && place.touchable &&
                                                  place.blocks && Covers(place.box, place.screen))
            sections[section].blockerDraws.push_back(draw);
        bool widget = Shows(o->GetComponent<Button>()) || Shows(o->GetComponent<InputField>()) ||
                      Shows(o->GetComponent<Toggle>()) || Shows(o->GetComponent<Dropdown>()) ||
                      Shows(o->GetComponent<Slider>());
        if (alpha <= 0) {
            // Unseen, but it may still hold a blocker.
            if (!widget)
                for (auto& child : o->children())
                    Walk(child.get(), section, alpha, place);
            return;
        }
        // This reference is valid only until the children are walked, since they may grow the
        // vector; everything below uses it before that.
        Section& s = sections[section];
        if (widget) {
            s.widgets.push_back(o);
            s.widgetDraws.push_back(draw);
        }
        bool visible = false;
        // Descriptions come before the object's widget line, and an object can give several.
        for (auto& c : o->components()) {
            std::string d = c->enabled ? c->Describe() : std::string();
            if (!d.empty()) {
                s.lines.push_back(KeepLines(d));
                visible = true;
            }
        }
        // Compound widgets read their own child texts.
        bool consumesChildren = false;
        // The first enabled widget in this chain wins, so an object with both a button and a
        // toggle gives only the button line.
        if (auto* b = o->GetComponent<Button>(); Shows(b)) {
            std::string label = LabelOf(o, alpha);
            if (label.empty()) label = o->name;
            s.lines.push_back("[" + label + "]" + (b->IsInteractable() ? "" : " (disabled)"));
            s.buttons.push_back(b);
            s.buttonDraws.push_back(draw);
            consumesChildren = visible = true;
        } else if (auto* f = o->GetComponent<InputField>(); Shows(f)) {
            std::string shown = f->Shown();
            // The test is on `text`, not on `shown`, which holds the placeholder when the box is
            // empty: parentheses mark a placeholder, quotes mark entered text.
            std::string line = "input " + o->name + ": " +
                               (f->text.empty() ? "(" + OneLine(shown) + ")" : "\"" + OneLine(shown) + "\"");
            if (!f->IsInteractable()) line += " (read-only)";
            s.lines.push_back(line);
            s.inputs.push_back(f);
            s.inputDraws.push_back(draw);
            consumesChildren = visible = true;
        } else if (auto* t = o->GetComponent<Toggle>(); Shows(t)) {
            std::string label = LabelOf(o, alpha);
            s.lines.push_back(std::string(t->isOn ? "[x] " : "[ ] ") + (label.empty() ? o->name : label));
            consumesChildren = visible = true;
        } else if (auto* d = o->GetComponent<Dropdown>(); Shows(d)) {
            s.lines.push_back("dropdown " + o->name + ": " + d->CaptionText());
            consumesChildren = visible = true;
        } else if (auto* sl = o->GetComponent<Slider>(); Shows(sl)) {
            // A progress bar's caption ("Progresso: 1/5") reads after its value.
            std::string label = LabelOf(o, alpha);
            // A normalized value of 0.2 with that caption reads "20% Progresso: 1/5" after the
            // slider's name.
            s.lines.push_back("slider " + o->name + ": " + Percent(sl->normalizedValue()) +
                              (label.empty() ? "" : " " + OneLine(label)));
            consumesChildren = visible = true;
        }
        if (!consumesChildren) {
            if (auto* t = o->GetComponent<Text>(); Shows(t) && !t->text.empty() && t->color.a > 0) {
                s.lines.push_back(KeepLines(t->text));
                visible = true;
            }
            // Only filled images carry a value worth a line; other images stay silent.
            if (auto* img = o->GetComponent<Image>();
                Shows(img) && img->type == ImageType::Filled && img->color.a > 0) {
                s.lines.push_back("bar " + o->name + ": " + Percent(img->fillAmount));
                visible = true;
            }
        }
        // Added once, however many lines the object gave.
        if (visible) s.objects.push_back(o);
        // The inside of a widget is not walked, so its texts are not repeated and its child images
        // never count as blockers.
        if (consumesChildren) return;
        // Children may add sections; copy the list since the walk only reads.
        for (auto& child : o->children())
            Walk(child.get(), section, alpha, place);
    }
};

std::vector<Section> Sections() {
    Walker w;
    for (Scene* scene : SceneManager::LoadedScenes())
        for (auto& root : scene->roots())
            w.Root(root.get());
    auto sections = std::move(w.sections);
    // A section without lines stays if it holds a blocker, because it still covers the canvases
    // below.
    sections.erase(std::remove_if(sections.begin(), sections.end(),
                                  [](const Section& s) { return s.lines.empty() && s.blockerDraws.empty(); }),
                   sections.end());
    // Orders 0, 10, 0 come out as 10, then the two zeros in hierarchy order.
    std::stable_sort(sections.begin(), sections.end(), [](const Section& a, const Section& b) {
        if (a.canvas != b.canvas) return a.canvas; // objects under no canvas come last
        if (a.order != b.order) return a.order > b.order;
        return a.sequence < b.sequence;
    });
    // The scene's own objects read as one block.
    std::vector<Section> merged;
    // Sorting has put the sections without a canvas side by side at the end, so comparing with the
    // last merged one is enough.
    for (auto& s : sections) {
        if (!s.canvas && !merged.empty() && !merged.back().canvas) {
            auto& m = merged.back();
            m.lines.insert(m.lines.end(), s.lines.begin(), s.lines.end());
            m.objects.insert(m.objects.end(), s.objects.begin(), s.objects.end());
            m.buttons.insert(m.buttons.end(), s.buttons.begin(), s.buttons.end());
            m.buttonDraws.insert(m.buttonDraws.end(), s.buttonDraws.begin(), s.buttonDraws.end());
            m.inputs.insert(m.inputs.end(), s.inputs.begin(), s.inputs.end());
            m.inputDraws.insert(m.inputDraws.end(), s.inputDraws.begin(), s.inputDraws.end());
            m.widgets.insert(m.widgets.end(), s.widgets.begin(), s.widgets.end());
            m.widgetDraws.insert(m.widgetDraws.end(), s.widgetDraws.begin(), s.widgetDraws.end());
        } else {
            merged.push_back(std::move(s));
        }
    }
    return merged;
}

} // namespace

std::string ScreenDump::Render() {
    std::string out;
    for (auto& s : Sections()) {
        // Kept for its blockers only; there is nothing to print.
        if (s.lines.empty()) continue;
        out += s.canvas ? "== " + s.title + " ==\n" : "== (scene) ==\n";
        for (auto& line : s.lines) {
            size_t from = 0;
            // Emits each part that ends in a break; what remains, or a line without breaks, is
            // written after the loop.
            for (size_t end; (end = line.find('\n', from)) != std::string::npos; from = end + 1)
                out += "  " + line.substr(from, end - from) + "\n";
            out += "  " + line.substr(from) + "\n";
        }
    }
    return out;
}

namespace {

// Widgets of the screen, top-most first, that `match` accepts: those a touch reaches, or those a
// blocker covers.
template <class W, class Match>
std::vector<W*> Matching(std::vector<W*> Section::*widgets, std::vector<size_t> Section::*draws, bool covered,
                         Match match) {
    std::vector<W*> out;
    bool blockedAbove = false; // a higher canvas holds a full-screen blocker
    for (auto& s : Sections()) {
        const auto& list = s.*widgets;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!match(list[i])) continue;
            // `draws` must be the list paired with `widgets`, as the index is shared.
            size_t draw = (s.*draws)[i];
            // The comparison is strict, so a full-screen button with its own raycast image does
            // not cover itself: both have the same draw number.
            bool under = blockedAbove || std::any_of(s.blockerDraws.begin(), s.blockerDraws.end(),
                                                     [&](size_t d) { return d > draw; });
            // A matching widget lands in exactly one of the two answers, covered or not.
            if (under == covered) out.push_back(list[i]);
        }
        // Updated after the section's own widgets, since its blockers cover lower sections
        // entirely but its own widgets only by draw number.
        blockedAbove = blockedAbove || !s.blockerDraws.empty();
    }
    return out;
}

std::vector<Button*> MatchingButtons(const std::string& textOrPath, bool covered) {
    return Matching(&Section::buttons, &Section::buttonDraws, covered, [&](const Button* b) {
        const GameObject* o = b->gameObject();
        return SameText(b->Label(), textOrPath) || SameText(o->name, textOrPath) ||
               SameText(o->Path(), textOrPath);
    });
}

} // namespace

std::vector<Button*> ScreenDump::FindButtons(const std::string& textOrPath) {
    return MatchingButtons(textOrPath, false);
}

std::vector<Button*> ScreenDump::TouchableButtons() {
    return Matching(&Section::buttons, &Section::buttonDraws, false, [](const Button*) { return true; });
}

// Complements FindButtons: the same match, with the opposite outcome of the blocker test.
std::vector<Button*> ScreenDump::FindCoveredButtons(const std::string& textOrPath) {
    return MatchingButtons(textOrPath, true);
}

InputField* ScreenDump::FindInputField(const std::string& nameOrPlaceholder) {
    auto found = Matching(&Section::inputs, &Section::inputDraws, false, [&](const InputField* f) {
        return SameText(f->gameObject()->name, nameOrPlaceholder) ||
               SameText(f->placeholderText, nameOrPlaceholder);
    });
    return found.empty() ? nullptr : found.front();
}

std::vector<GameObject*> ScreenDump::TouchableWidgets() {
    return Matching(&Section::widgets, &Section::widgetDraws, false, [](const GameObject*) { return true; });
}

// No blocker test here: objects behind an overlay are listed too.
std::vector<GameObject*> ScreenDump::VisibleObjects() {
    std::vector<GameObject*> out;
    for (auto& s : Sections())
        out.insert(out.end(), s.objects.begin(), s.objects.end());
    return out;
}

} // namespace engine
