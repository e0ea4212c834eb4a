#include "engine/ui/ScreenDump.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {
namespace {

struct Section {
    std::string title;
    int order = 0;
    bool canvas = false;
    size_t sequence = 0; // hierarchy order, for ties
    std::vector<std::string> lines;
    std::vector<GameObject*> objects;
    std::vector<Button*> buttons;
    std::vector<InputField*> inputs;
};

std::string Percent(float fraction) {
    return std::to_string(static_cast<int>(std::lround(Clamp01(fraction) * 100))) + "%";
}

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

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

bool SameText(const std::string& a, const std::string& b) {
    return Lower(Trim(a)) == Lower(Trim(b));
}

bool Shows(const Component* c) {
    return c && c->enabled;
}

// Texts of the subtree, for labels of compound widgets.
std::string LabelOf(const GameObject* o, float alpha) {
    std::string out;
    for (Text* t : o->GetComponentsInChildren<Text>()) {
        if (!t->enabled || t->text.empty() || t->color.a <= 0 || alpha <= 0) continue;
        if (!out.empty()) out += ' ';
        out += OneLine(t->text);
    }
    return out;
}

class Walker {
public:
    std::vector<Section> sections;

    void Root(GameObject* root) {
        sections.push_back(Section{"", 0, false, _sequence++, {}, {}, {}, {}});
        Walk(root, sections.size() - 1, 1.f);
    }

private:
    size_t _sequence = 0;

    void Walk(GameObject* o, size_t section, float alpha) {
        if (!o->activeInHierarchy()) return;
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled)
            alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
        if (auto* canvas = o->GetComponent<Canvas>()) {
            if (!canvas->enabled) return;
            bool nested = sections[section].canvas;
            if (!nested || canvas->overrideSorting) {
                int order = canvas->sortingOrder;
                sections.push_back(Section{o->name, order, true, _sequence++, {}, {}, {}, {}});
                section = sections.size() - 1;
            }
        }
        if (alpha <= 0) return;
        Section& s = sections[section];
        bool visible = false;
        for (auto& c : o->components()) {
            std::string d = c->enabled ? c->Describe() : std::string();
            if (!d.empty()) {
                s.lines.push_back(OneLine(d));
                visible = true;
            }
        }
        // Compound widgets read their own child texts.
        bool consumesChildren = false;
        if (auto* b = o->GetComponent<Button>(); Shows(b)) {
            std::string label = LabelOf(o, alpha);
            if (label.empty()) label = o->name;
            s.lines.push_back("[" + label + "]" + (b->IsInteractable() ? "" : " (disabled)"));
            s.buttons.push_back(b);
            consumesChildren = visible = true;
        } else if (auto* f = o->GetComponent<InputField>(); Shows(f)) {
            std::string shown = f->Shown();
            std::string line = "input " + o->name + ": " +
                               (f->text.empty() ? "(" + OneLine(shown) + ")" : "\"" + OneLine(shown) + "\"");
            if (!f->IsInteractable()) line += " (read-only)";
            s.lines.push_back(line);
            s.inputs.push_back(f);
            consumesChildren = visible = true;
        } else if (auto* t = o->GetComponent<Toggle>(); Shows(t)) {
            std::string label = LabelOf(o, alpha);
            s.lines.push_back(std::string(t->isOn ? "[x] " : "[ ] ") + (label.empty() ? o->name : label));
            consumesChildren = visible = true;
        } else if (auto* d = o->GetComponent<Dropdown>(); Shows(d)) {
            s.lines.push_back("dropdown " + o->name + ": " + d->CaptionText());
            consumesChildren = visible = true;
        } else if (auto* sl = o->GetComponent<Slider>(); Shows(sl)) {
            s.lines.push_back("slider " + o->name + ": " + Percent(sl->normalizedValue()));
            consumesChildren = visible = true;
        }
        if (!consumesChildren) {
            if (auto* t = o->GetComponent<Text>(); Shows(t) && !t->text.empty() && t->color.a > 0) {
                s.lines.push_back(OneLine(t->text));
                visible = true;
            }
            if (auto* img = o->GetComponent<Image>();
                Shows(img) && img->type == ImageType::Filled && img->color.a > 0) {
                s.lines.push_back("bar " + o->name + ": " + Percent(img->fillAmount));
                visible = true;
            }
        }
        if (visible) s.objects.push_back(o);
        if (consumesChildren) return;
        // Children may add sections; copy the list since the walk only reads.
        for (auto& child : o->children())
            Walk(child.get(), section, alpha);
    }
};

std::vector<Section> Sections() {
    Walker w;
    for (Scene* scene : SceneManager::LoadedScenes())
        for (auto& root : scene->roots())
            w.Root(root.get());
    auto sections = std::move(w.sections);
    sections.erase(
        std::remove_if(sections.begin(), sections.end(), [](const Section& s) { return s.lines.empty(); }),
        sections.end());
    std::stable_sort(sections.begin(), sections.end(), [](const Section& a, const Section& b) {
        if (a.canvas != b.canvas) return a.canvas; // objects under no canvas come last
        if (a.order != b.order) return a.order > b.order;
        return a.sequence < b.sequence;
    });
    // The scene's own objects read as one block.
    std::vector<Section> merged;
    for (auto& s : sections) {
        if (!s.canvas && !merged.empty() && !merged.back().canvas) {
            auto& m = merged.back();
            m.lines.insert(m.lines.end(), s.lines.begin(), s.lines.end());
            m.objects.insert(m.objects.end(), s.objects.begin(), s.objects.end());
            m.buttons.insert(m.buttons.end(), s.buttons.begin(), s.buttons.end());
            m.inputs.insert(m.inputs.end(), s.inputs.begin(), s.inputs.end());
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
        out += s.canvas ? "== " + s.title + " ==\n" : "== (scene) ==\n";
        for (auto& line : s.lines)
            out += "  " + line + "\n";
    }
    return out;
}

std::vector<Button*> ScreenDump::FindButtons(const std::string& text) {
    std::vector<Button*> out;
    for (auto& s : Sections())
        for (Button* b : s.buttons)
            if (SameText(b->Label(), text) || SameText(b->gameObject()->name, text)) out.push_back(b);
    return out;
}

InputField* ScreenDump::FindInputField(const std::string& nameOrPlaceholder) {
    for (auto& s : Sections())
        for (InputField* f : s.inputs)
            if (SameText(f->gameObject()->name, nameOrPlaceholder) ||
                SameText(f->placeholderText, nameOrPlaceholder))
                return f;
    return nullptr;
}

std::vector<GameObject*> ScreenDump::VisibleObjects() {
    std::vector<GameObject*> out;
    for (auto& s : Sections())
        out.insert(out.end(), s.objects.begin(), s.objects.end());
    return out;
}

} // namespace engine
