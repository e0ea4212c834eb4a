/*
 * Turns the object trees of the loaded scenes into flat lists of items to draw and boxes to hit.
 * Layout and drawing are one walk: Flow gives each child its box, asking Measure for the heights
 * in a column, and Place draws an object into its box and then flows its children. Items gather in
 * sections, opened for each scene and for canvases that are roots or override sorting; Finish
 * sorts and joins them. Component lookups share a cache behind file-level pointers that BuildFrame
 * sets and clears, so the helpers work only during that call and on one thread at a time.
 */
#include "render/Frame.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <type_traits>
#include <unordered_map>

namespace mirel::render {

// Boxes that don't overlap give crossed edges rather than a zero box: x from 0 to 10 and x from 20
// to 30 give x0 = 20, x1 = 10. Add tests the result with Empty().
Box Box::Intersect(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

namespace {

using engine::Color;
using engine::GameObject;

// Most templates place little: what has no rect transform, or one left at its parent's centre
// with no offset, is stacked in its parent's column at its own height.
constexpr float kPadding = 24;
constexpr float kSpacing = 14;
// Heights at scale 1 for objects whose rect transform gives no positive height. The button and bar
// heights are minimums, the others are fixed.
constexpr float kButtonHeight = 120;
constexpr float kFieldHeight = 110;
constexpr float kToggleHeight = 90;
constexpr float kSliderHeight = 70;
constexpr float kBarHeight = 50;
// A character's width in DejaVu Sans, about, in font sizes: layout runs before any font is open.
constexpr float kCharWidth = 0.6f;

const Color kButtonBody{0.86f, 0.88f, 0.92f, 1};
const Color kEdge{0.45f, 0.47f, 0.52f, 1};
const Color kFieldBody{1, 1, 1, 1};
const Color kPlaceholder{0.55f, 0.55f, 0.58f, 1};
const Color kTrack{0.80f, 0.82f, 0.85f, 1};
const Color kAccent{0.16f, 0.62f, 0.31f, 1};
const Color kPage{0.96f, 0.96f, 0.97f, 1};

// Components by type, looked up once an object a frame: the lookup casts through every component.
struct Components {
    engine::RectTransform* rect = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Image* image = nullptr;
    engine::Text* text = nullptr;
    engine::Button* button = nullptr;
    engine::InputField* field = nullptr;
    engine::Toggle* toggle = nullptr;
    engine::Dropdown* dropdown = nullptr;
    engine::Slider* slider = nullptr;
    engine::LayoutGroup* layout = nullptr;
    engine::ScrollRect* scroll = nullptr;
};
// Points at a map local to BuildFrame and is null outside that call, so nothing may look up
// components before or after it.
std::unordered_map<const GameObject*, Components>* gComponents = nullptr;

const GameObject* gLastObject = nullptr; // lookups come in runs for one object
// Stays valid while the map grows, since rehashing an unordered_map doesn't move its elements.
const Components* gLastComponents = nullptr;

// try_emplace tells a first visit from a later one, so the casts run once per object; a component
// added during the build goes unnoticed. `o` must not be null, because null is what gLastObject
// holds when nothing is remembered.
const Components& ComponentsOf(const GameObject* o) {
    if (o == gLastObject) return *gLastComponents;
    auto [it, fresh] = gComponents->try_emplace(o);
    gLastObject = o;
    gLastComponents = &it->second;
    if (fresh) {
        auto& c = it->second;
        c.rect = o->GetComponent<engine::RectTransform>();
        c.canvas = o->GetComponent<engine::Canvas>();
        c.group = o->GetComponent<engine::CanvasGroup>();
        c.image = o->GetComponent<engine::Image>();
        c.text = o->GetComponent<engine::Text>();
        c.button = o->GetComponent<engine::Button>();
        c.field = o->GetComponent<engine::InputField>();
        c.toggle = o->GetComponent<engine::Toggle>();
        c.dropdown = o->GetComponent<engine::Dropdown>();
        c.slider = o->GetComponent<engine::Slider>();
        c.layout = o->GetComponent<engine::LayoutGroup>();
        c.scroll = o->GetComponent<engine::ScrollRect>();
    }
    return it->second;
}

// The field is picked at compile time, so a type missing from Components fails to build. Nothing
// here looks at `enabled`; callers use Shows for that.
template <class T> T* Get(const GameObject* o) {
    const Components& c = ComponentsOf(o);
    if constexpr (std::is_same_v<T, engine::RectTransform>)
        return c.rect;
    else if constexpr (std::is_same_v<T, engine::Canvas>)
        return c.canvas;
    else if constexpr (std::is_same_v<T, engine::CanvasGroup>)
        return c.group;
    else if constexpr (std::is_same_v<T, engine::Image>)
        return c.image;
    else if constexpr (std::is_same_v<T, engine::Text>)
        return c.text;
    else if constexpr (std::is_same_v<T, engine::Button>)
        return c.button;
    else if constexpr (std::is_same_v<T, engine::InputField>)
        return c.field;
    else if constexpr (std::is_same_v<T, engine::Toggle>)
        return c.toggle;
    else if constexpr (std::is_same_v<T, engine::Dropdown>)
        return c.dropdown;
    else if constexpr (std::is_same_v<T, engine::Slider>)
        return c.slider;
    else if constexpr (std::is_same_v<T, engine::LayoutGroup>)
        return c.layout;
    else {
        static_assert(std::is_same_v<T, engine::ScrollRect>, "add the component to Components first");
        return c.scroll;
    }
}

// Takes null, so a lookup's result can be passed straight in. Whether the object itself is active
// is checked separately by the walk.
bool Shows(const engine::Component* c) {
    return c && c->enabled;
}

// Size and pivot don't count: an object left at the centre with only a size set is still unplaced.
bool Placed(const engine::RectTransform& r) {
    return !(r.anchorMin == engine::Vector2{0.5f, 0.5f} && r.anchorMax == engine::Vector2{0.5f, 0.5f} &&
             r.anchoredPosition == engine::Vector2{});
}

// A widget component that is switched off doesn't count, so its object is laid out as a plain text
// or holder. A button that merely isn't interactable still counts and keeps its hit box.
bool IsWidget(const GameObject* o) {
    return Shows(Get<engine::Button>(o)) || Shows(Get<engine::InputField>(o)) ||
           Shows(Get<engine::Toggle>(o)) || Shows(Get<engine::Dropdown>(o)) || Shows(Get<engine::Slider>(o));
}

// A widget that draws its own texts rather than its children.
bool DrawsOwnTexts(const GameObject* o) {
    // Buttons are left out because their children are still placed and drawn.
    return Shows(Get<engine::InputField>(o)) || Shows(Get<engine::Toggle>(o)) ||
           Shows(Get<engine::Dropdown>(o)) || Shows(Get<engine::Slider>(o));
}

// Characters a player sees, without mark-up, for estimating a text's width before a font exists.
size_t VisibleChars(const std::string& s, size_t from, size_t to) {
    size_t n = 0;
    bool tag = false;
    for (size_t i = from; i < to; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '<') tag = true;
        // The flag is raised before this test and dropped after it, so neither bracket counts, and
        // UTF-8 continuation bytes are passed over: "<b>Hi</b>" gives 2. A '<' that is never
        // closed hides the rest of the range.
        if (!tag && (c & 0xC0) != 0x80) ++n;
        if (c == '>') tag = false;
    }
    return n;
}

// Estimates wrapping from each line's total width, not from its words. Twenty characters at size
// 40 are 20 * 40 * 0.6 = 480 wide; in a width of 300 that takes 2 lines, so the height is 2 * 40 *
// 1.25 + 8 = 108.
float TextHeight(const std::string& text, float fontSize, float width) {
    if (text.empty()) return 0;
    // The width can be tiny or negative once padding is taken off; one font size is the least the
    // division below works with.
    float lineWidth = std::max(width, fontSize);
    int lines = 0;
    size_t from = 0;
    while (true) {
        size_t end = text.find('\n', from);
        size_t stop = end == std::string::npos ? text.size() : end;
        float est = static_cast<float>(VisibleChars(text, from, stop)) * fontSize * kCharWidth;
        // At least one line each, so blank lines keep their height, including the one after a
        // trailing newline.
        lines += std::max(1, static_cast<int>(std::ceil(est / lineWidth)));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return static_cast<float>(lines) * fontSize * 1.25f + 8;
}

// Used where a widget draws its label itself. Disabled, empty and fully transparent texts are
// skipped, and an empty result lets Place fall back on the object's name.
std::string LabelOf(const GameObject* o) {
    std::string out;
    for (auto* t : o->GetComponentsInChildren<engine::Text>()) {
        if (!t->enabled || t->text.empty() || t->color.a <= 0) continue;
        if (!out.empty()) out += ' ';
        out += t->text;
    }
    return out;
}

// A holder of other objects with nothing of its own to show.
bool IsContainer(const GameObject* o) {
    // An image doesn't rule an object out, so a panel with a background is a container too; Place
    // checks the image itself where that matters. Without an active child it is not a container.
    if (IsWidget(o) || Shows(Get<engine::Text>(o))) return false;
    for (auto& c : o->children())
        if (c->activeSelf()) return true;
    return false;
}

// Two or more short plain texts side by side read as a row of columns (a table's row, its header).
bool IsRowOfTexts(const GameObject* o, float width) {
    int texts = 0;
    for (auto& c : o->children()) {
        if (!c->activeSelf()) continue;
        auto* t = Get<engine::Text>(c.get());
        // One active child that is a widget, has children or has a rect transform is enough to
        // rule out the row; inactive children are ignored.
        if (!Shows(t) || IsWidget(c.get()) || !c->children().empty() || Get<engine::RectTransform>(c.get()))
            return false;
        ++texts;
    }
    if (texts < 2) return false;
    // A text may need up to twice its equal share, as it can still wrap. Three texts in a width of
    // 900 get 300 each, so the limit is 600, about 25 characters at size 40.
    float share = width / static_cast<float>(texts);
    for (auto& c : o->children()) {
        if (!c->activeSelf()) continue;
        // Can't be null here: the loop above has found an enabled text on every active child.
        auto* t = Get<engine::Text>(c.get());
        if (t->text.find('\n') != std::string::npos ||
            static_cast<float>(VisibleChars(t->text, 0, t->text.size())) * t->fontSize * kCharWidth >
                2 * share)
            return false;
    }
    return true;
}

// One instance serves one frame: Scene for each loaded scene, then Finish once. It keeps a
// reference to the Pointer, which must outlive it.
class Builder {
public:
    explicit Builder(const Pointer& pointer) : _pointer(pointer) {}

    void Scene(engine::Scene* scene) {
        const Box screen{0, 0, kReferenceWidth, kReferenceHeight};
        std::vector<GameObject*> roots;
        for (auto& r : scene->roots())
            roots.push_back(r.get());
        // The scene's own objects, under no canvas, lie beneath every canvas.
        Section(INT_MIN);
        // The section just opened isn't a canvas section, and that is how Flow and Place recognise
        // a canvas met below it as a root.
        Flow(roots, screen, screen, 1, _sections.size() - 1, 1, false);
    }

    Frame Finish() {
        // Canvases with equal sorting order keep the order in which the walk met them. Sorting
        // breaks the section indexes used during the walk, so this has to come after the last
        // Scene call.
        std::stable_sort(_sections.begin(), _sections.end(), [](const Sec& a, const Sec& b) {
            if (a.order != b.order) return a.order < b.order;
            return a.sequence < b.sequence;
        });
        Frame f;
        for (auto& s : _sections) {
            // Only root canvases set `root`, so a nested canvas with its own sorting adds items
            // and hits but no page.
            if (s.root) f.pages.push_back({s.root, s.bottom, s.scrolled});
            f.items.insert(f.items.end(), s.items.begin(), s.items.end());
            f.hits.insert(f.hits.end(), s.hits.begin(), s.hits.end());
        }
        return f;
    }

private:
    struct Sec {
        int order = 0;
        size_t sequence = 0;
        bool canvas = false;
        GameObject* root = nullptr; // the root canvas
        float scrolled = 0;
        // Lowest edge of the items added, with the scroll added back, so it stays the same however
        // far the page is scrolled.
        float bottom = 0;
        std::vector<DrawItem> items;
        std::vector<Hit> hits;
    };
    const Pointer& _pointer;
    std::vector<Sec> _sections;
    size_t _sequence = 0;
    // From a scroll view's content to the view. Place fills it at the view and reads it on
    // reaching the content, which relies on parents being placed before their children.
    std::map<const engine::RectTransform*, const engine::ScrollRect*> _scrolled;
    std::map<std::pair<const GameObject*, float>, float> _measured;

    // Returns an index, not a reference, because a later section can make the vector grow and move
    // its elements.
    size_t Section(int order, bool canvas = false) {
        Sec s;
        s.order = order;
        s.sequence = _sequence++;
        s.canvas = canvas;
        _sections.push_back(std::move(s));
        return _sections.size() - 1;
    }

    // Height of `o` in its parent's column of width `width`; each object is measured once a frame.
    float Measure(const GameObject* o, float width, float scale) {
        // Width and scale are folded into one number, as the same object can be asked for at
        // different widths: width 500 at scale 1 gives 512001.
        auto key = std::make_pair(o, width * 1024 + scale);
        if (auto it = _measured.find(key); it != _measured.end()) return it->second;
        // Flow asks for a height at each level and every answer needs all the levels below, so
        // without the cache a deep tree would be measured again and again.
        float h = MeasureOnce(o, width, scale);
        _measured.emplace(key, h);
        return h;
    }
    // The first rule that fits wins: an explicit height, then the widget heights, and only then
    // the object's own content plus its children. A result of 0 means the object takes no room in
    // the column.
    float MeasureOnce(const GameObject* o, float width, float scale) {
        if (!o->activeSelf()) return 0;
        if (auto* c = Get<engine::Canvas>(o); c && c->enabled) return 0; // a root of its own
        auto* rect = Get<engine::RectTransform>(o);
        if (rect && rect->sizeDelta.y > 0) {
            // A text taller than its box pushes what follows down rather than running into it.
            float h = rect->sizeDelta.y * scale * rect->localScale.y;
            if (auto* t = Get<engine::Text>(o); Shows(t) && !IsWidget(o)) {
                float w = rect->sizeDelta.x > 0 ? std::min(width, rect->sizeDelta.x * scale) : width;
                h = std::max(h, TextHeight(t->text, t->fontSize * scale, w));
            }
            return h;
        }
        // The tallest label counts, not the sum. A label 108 high at scale 1 needs 108 + 48 = 156,
        // more than the usual 120.
        if (Shows(Get<engine::Button>(o))) {
            float label = 0;
            for (auto* t : o->GetComponentsInChildren<engine::Text>())
                label = std::max(label, TextHeight(t->text, t->fontSize * scale, width - 2 * kPadding));
            return std::max(kButtonHeight * scale, label + 2 * kPadding * scale);
        }
        if (Shows(Get<engine::InputField>(o)) || Shows(Get<engine::Dropdown>(o))) return kFieldHeight * scale;
        if (Shows(Get<engine::Toggle>(o))) return kToggleHeight * scale;
        if (Shows(Get<engine::Slider>(o))) return kSliderHeight * scale;
        float own = 0;
        if (auto* t = Get<engine::Text>(o); Shows(t)) own = TextHeight(t->text, t->fontSize * scale, width);
        // A sprite asks for its own height and a filled image for at least a bar's; a plain
        // coloured image adds nothing, since it only backs the children.
        if (auto* img = Get<engine::Image>(o); Shows(img)) {
            if (img->type == engine::ImageType::Filled)
                own = std::max(own, kBarHeight * scale);
            else if (img->sprite && img->sprite->height > 0)
                own = std::max(own, static_cast<float>(img->sprite->height) * scale);
        }
        auto* group = Get<engine::LayoutGroup>(o);
        // Has to agree with the choice of row that Place and Flow make, or the height reserved
        // here won't suit what is drawn.
        bool across =
            (Shows(group) && group->axis == engine::LayoutAxis::Horizontal) || IsRowOfTexts(o, width);
        float inner = 0;
        int n = 0;
        float childWidth = width - 2 * kPadding * scale;
        if (across) {
            int count = 0;
            for (auto& child : o->children())
                count += child->activeSelf() ? 1 : 0;
            // Side by side, the children share the width equally. The count is held at 1 or more
            // so that an empty group doesn't divide by zero.
            childWidth = width / static_cast<float>(std::max(count, 1));
        }
        for (auto& child : o->children()) {
            // Children placed by their anchors add nothing to the parent's height, unless a layout
            // group takes charge of them regardless of placement.
            bool flows = InFlow(child.get()) || Shows(group);
            float h = flows ? Measure(child.get(), childWidth, scale) : 0;
            if (h <= 0) continue;
            inner = across ? std::max(inner, h) : inner + h;
            ++n;
        }
        // Two children of 100 at scale 1 come to 200 + 48 + 14 = 262 in a column, and to 100 + 48
        // = 148 in a row, where the tallest decides.
        if (n > 0)
            inner += 2 * kPadding * scale + (across ? 0 : static_cast<float>(n - 1) * kSpacing * scale);
        return own + inner;
    }

    static bool InFlow(const GameObject* o) {
        auto* rect = Get<engine::RectTransform>(o);
        return !rect || !Placed(*rect);
    }

    // Anchors and pivots count upwards while boxes count downwards, so y is taken from the
    // parent's lower edge. In a 1000 by 1000 parent, anchors and pivot (0.5, 1), size 200 by 100
    // and offset (0, -50) give x from 400 to 600 and y from 50 to 150.
    static Box Anchored(const Box& p, const engine::RectTransform& r, float scale) {
        float w = p.width(), h = p.height();
        float ax0 = p.x0 + r.anchorMin.x * w, ax1 = p.x0 + r.anchorMax.x * w;
        float ayBottom = p.y1 - r.anchorMin.y * h, ayTop = p.y1 - r.anchorMax.y * h;
        // sizeDelta is added to the stretch between the anchors; where both anchors are equal the
        // stretch is 0 and sizeDelta is the whole size.
        float sw = ((ax1 - ax0) + r.sizeDelta.x * scale) * r.localScale.x;
        float sh = ((ayBottom - ayTop) + r.sizeDelta.y * scale) * r.localScale.y;
        // The pivot point is found without the local scale, so scaling grows or shrinks the box
        // about its pivot.
        float px = ax0 + (ax1 - ax0) * r.pivot.x + r.anchoredPosition.x * scale;
        float py = ayBottom - (ayBottom - ayTop) * r.pivot.y - r.anchoredPosition.y * scale;
        return {px - sw * r.pivot.x, py - sh * (1 - r.pivot.y), px + sw * (1 - r.pivot.x),
                py + sh * r.pivot.y};
    }

    // Lays out `children` of a parent whose box is `box`: placed ones by their anchors, the rest in
    // a column (centred in a sized panel, from the top on a screen), or as the parent's layout group says.
    void Flow(const std::vector<GameObject*>& children, const Box& box, const Box& clip, float alpha,
              size_t section, float scale, bool centred, const engine::LayoutGroup* group = nullptr,
              bool row = false) {
        std::vector<GameObject*> flowing;
        for (auto* c : children) {
            if (!c->activeSelf()) continue;
            auto* canvas = Get<engine::Canvas>(c);
            auto* rect = Get<engine::RectTransform>(c);
            bool rootCanvas = canvas && canvas->enabled && !_sections[section].canvas;
            // A root canvas ignores the box, clip and scale it was reached with and starts from
            // the whole screen, but the alpha still carries over.
            if (rootCanvas) {
                Box screen{0, 0, kReferenceWidth, kReferenceHeight};
                Place(c, screen, screen, alpha, section, 1);
            } else if (!group && rect && Placed(*rect)) {
                // Applies only without a layout group; a group arranges even children that have
                // anchors or offsets of their own.
                Place(c, Anchored(box, *rect, scale), clip, alpha, section, scale);
            } else if (!group && rect &&
                       std::count_if(children.begin(), children.end(),
                                     [](GameObject* o) { return o->activeSelf() && InFlow(o); }) == 1 &&
                       rect->sizeDelta.x > 0 && rect->sizeDelta.y > 0) {
                // Alone at the centre: where its anchors put it.
                Place(c, Anchored(box, *rect, scale), clip, alpha, section, scale);
            } else {
                flowing.push_back(c);
            }
        }
        // From here at least one child flows, so `flowing.size() - 1` can't wrap round and the
        // divisions by the size are sound.
        if (flowing.empty()) return;
        float pad = kPadding * scale, gap = (group ? group->spacing : kSpacing) * scale;
        if (row || (group && group->axis == engine::LayoutAxis::Horizontal)) {
            // Equal columns from edge to edge without padding, each as high as the box: two in a
            // width of 1000 with a gap of 14 get (1000 - 14) / 2 = 493 each.
            float w = (box.width() - gap * static_cast<float>(flowing.size() - 1)) /
                      static_cast<float>(flowing.size());
            float x = box.x0;
            for (auto* c : flowing) {
                Place(c, {x, box.y0, x + w, box.y1}, clip, alpha, section, scale);
                x += w + gap;
            }
            return;
        }
        if (group && group->axis == engine::LayoutAxis::Grid) {
            float cw = group->cellSize.x * scale, ch = group->cellSize.y * scale;
            float x = box.x0, y = box.y0;
            for (auto* c : flowing) {
                // The half unit keeps rounding from wrapping a cell that just fits. Cells of 200
                // with a gap of 10 go three to a line in 620. The second test leaves a cell wider
                // than the box on its line instead of starting with an empty one.
                if (x + cw > box.x1 + 0.5f && x > box.x0) {
                    x = box.x0;
                    y += ch + gap;
                }
                Place(c, {x, y, x + cw, y + ch}, clip, alpha, section, scale);
                x += cw + gap;
            }
            return;
        }
        // A layout group uses its box to the edges, while a plain column is set in by the padding
        // on both sides.
        float inner = box.width() - (group ? 0 : 2 * pad);
        std::vector<float> heights;
        float total = 0;
        for (auto* c : flowing) {
            heights.push_back(Measure(c, inner, scale));
            total += heights.back();
        }
        total += gap * static_cast<float>(flowing.size() - 1);
        float y = box.y0 + (group ? 0 : pad);
        // Only a column that fits with its margins is centred; a taller one keeps its start at the
        // top, so its first children aren't pushed out above the box.
        if (centred && total < box.height() - 2 * pad) y = box.y0 + (box.height() - total) / 2;
        // The box may still reach below the screen when the content is taller, so that the page
        // drawn behind it covers all of it.
        if (!centred && !group && flowing.size() == 1 && IsContainer(flowing.front())) {
            // A screen or window alone on its canvas is the whole screen.
            Place(flowing.front(), {box.x0, box.y0, box.x1, std::max(box.y1, box.y0 + heights.front())}, clip,
                  alpha, section, scale);
            return;
        }
        for (size_t i = 0; i < flowing.size(); ++i) {
            auto* c = flowing[i];
            float w = inner;
            // A width in the rect transform can narrow a child but not take it beyond the column;
            // either way it is centred across.
            if (auto* rect = Get<engine::RectTransform>(c); rect && rect->sizeDelta.x > 0)
                w = std::min(inner, rect->sizeDelta.x * scale);
            float x = box.x0 + (box.width() - w) / 2;
            Place(c, {x, y, x + w, y + heights[i]}, clip, alpha, section, scale);
            // A child without height is still placed, but leaves no gap behind.
            if (heights[i] > 0) y += heights[i] + gap;
        }
    }

    void Add(size_t section, DrawItem item) {
        auto& s = _sections[section];
        // Transparent and empty items go before they can lengthen the page, clipped ones only
        // after they have been counted.
        if (item.color.a <= 0 || item.box.Empty()) return;
        s.bottom = std::max(s.bottom, item.box.y1 + s.scrolled); // what lies past the clip counts too
        if (item.clip.Intersect(item.box).Empty()) return;
        s.items.push_back(std::move(item));
    }
    void Fill(size_t section, Box box, Box clip, Color color, DrawItem::Kind kind = DrawItem::Kind::Fill) {
        DrawItem d;
        d.kind = kind;
        d.box = box;
        d.clip = clip;
        d.color = color;
        Add(section, std::move(d));
    }
    void Label(size_t section, Box box, Box clip, const std::string& text, Color color, float size,
               engine::TextAlignment align) {
        DrawItem d;
        d.kind = DrawItem::Kind::Text;
        d.box = box;
        d.clip = clip;
        d.text = text;
        d.color = color;
        d.fontSize = size;
        d.alignment = align;
        Add(section, std::move(d));
    }
    // Scales the colour's own alpha rather than replacing it: 0.5 faded by 0.45 gives 0.225.
    static Color Faded(Color c, float alpha) { return c.WithAlpha(c.a * alpha); }

    // Alpha, section, box and clip are settled first, since everything below uses them. They are
    // passed by value, so changes reach only this object and what lies beneath it. The picture,
    // widget, text and pressed shade follow, then the children, which therefore lie on top.
    void Place(GameObject* o, Box box, Box clip, float alpha, size_t section, float scale) {
        if (!o->activeSelf()) return;
        // Nested groups multiply, 0.5 inside 0.5 giving 0.25; one that ignores its parents starts
        // afresh from its own alpha.
        if (auto* g = Get<engine::CanvasGroup>(o); g && g->enabled)
            alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
        // A sized panel or a button holds its column in its middle.
        bool centred = Get<engine::RectTransform>(o) != nullptr || Shows(Get<engine::Button>(o));
        if (auto* canvas = Get<engine::Canvas>(o)) {
            if (!canvas->enabled) return;
            bool nested = _sections[section].canvas;
            // A canvas inside another stays in its section, and so in its drawing order, unless it
            // asks for sorting of its own.
            if (!nested || canvas->overrideSorting) section = Section(canvas->sortingOrder, true);
            if (!nested) {
                centred = false; // a screen reads from the top
                // This reference holds only until the next Section call, which may move the
                // vector's elements.
                auto& s = _sections[section];
                s.root = o;
                if (auto it = _pointer.scrolled.find(o); it != _pointer.scrolled.end())
                    s.scrolled = it->second;
                // Only the box moves up; the clip stays on the screen and cuts off what has been
                // scrolled past.
                box.y0 -= s.scrolled;
                box.y1 -= s.scrolled;
            }
        }
        // A scroll view's content starts above its viewport by the part scrolled past.
        if (auto* rect = Get<engine::RectTransform>(o)) {
            if (auto it = _scrolled.find(rect); it != _scrolled.end()) {
                // The box handed in serves as the viewport and is replaced below by one as high as
                // the content.
                Box view = box;
                float h = 0;
                for (auto& c : o->children())
                    h += InFlow(c.get())
                             ? Measure(c.get(), view.width() - 2 * kPadding * scale, scale) + kSpacing * scale
                             : 0;
                // Never lower than the view, so short content has nothing to scroll and `past`
                // doesn't turn negative.
                h = std::max(h + 2 * kPadding * scale, view.height());
                // A position of 1 is the top and 0 the bottom. Content of 800 in a view of 500
                // moves up by 0 at 1 and by 300 at 0, where the two lower edges meet.
                float past = (1 - it->second->normalizedPosition.y) * (h - view.height());
                box = {view.x0, view.y0 - past, view.x1, view.y0 - past + h};
                centred = false;
            }
        }
        // Comes after the box is final, so a scroll view inside scrolled content clips to where it
        // really is.
        if (auto* scroll = Get<engine::ScrollRect>(o); Shows(scroll)) {
            clip = clip.Intersect(box);
            if (auto* content = scroll->content.get()) _scrolled[content] = scroll;
        }
        // Leaves out the whole subtree, hits included, so an invisible window catches no presses.
        // Objects below that ignore parent groups aren't reached either.
        if (alpha <= 0) return;
        bool disabled = false;
        if (auto* b = Get<engine::Button>(o); Shows(b) && !b->IsInteractable()) disabled = true;
        // The same dimming is passed on to the children at the end, so a disabled button's label
        // fades with it.
        float own = disabled ? alpha * 0.45f : alpha;

        auto* image = Get<engine::Image>(o);
        if (Shows(image)) {
            // A copy, because the fill cuts down only the picture; children and hits keep the full
            // box. A fill of 0.25 in a width of 400 draws the left 100, and a vertical fill rises
            // from the lower edge.
            Box b = box;
            if (image->type == engine::ImageType::Filled) {
                if (image->fillMethod == engine::FillMethod::Vertical)
                    b.y0 = b.y1 - b.height() * engine::Clamp01(image->fillAmount);
                else
                    b.x1 = b.x0 + b.width() * engine::Clamp01(image->fillAmount);
            }
            DrawItem d;
            d.kind = image->sprite ? DrawItem::Kind::Sprite : DrawItem::Kind::Fill;
            d.box = b;
            d.clip = clip;
            d.color = Faded(image->color, own);
            d.sprite = image->sprite;
            Add(section, std::move(d));
        }
        // Only direct children of a canvas object qualify, and a nested canvas doesn't.
        if (!Shows(image) && IsContainer(o) && o->parent() && Get<engine::Canvas>(o->parent()) &&
            !Get<engine::Canvas>(o)) {
            // A screen or window without a picture of its own is drawn on the page, hiding what lies beneath.
            Fill(section, box, clip, Faded(kPage, own));
        }
        // Cut to the clip, so the part of a widget scrolled out of view can't be hit. Added before
        // the children, so widgets nested inside come later in the list.
        if (IsWidget(o)) _sections[section].hits.push_back({o, box.Intersect(clip)});
        const float font = 40 * scale;
        bool pressed = _pointer.pressed == o;
        // The first kind that matches is the one drawn, so an object with both a button and a
        // toggle looks like a button.
        if (auto* b = Get<engine::Button>(o); Shows(b)) {
            if (!Shows(image)) {
                Fill(section, box, clip, Faded(kButtonBody, own));
                Fill(section, box, clip, Faded(kEdge, own), DrawItem::Kind::Outline);
            }
            bool labelled = false;
            for (auto* t : o->GetComponentsInChildren<engine::Text>())
                labelled = labelled || (t->enabled && !t->text.empty());
            if (!labelled)
                Label(section, box, clip, o->name, Faded(Color::black(), own), font,
                      engine::TextAlignment::Center);
        } else if (auto* f = Get<engine::InputField>(o); Shows(f)) {
            Fill(section, box, clip, Faded(kFieldBody, own));
            bool focused = _pointer.focused == f;
            Fill(section, box, clip, Faded(focused ? kAccent : kEdge, own), DrawItem::Kind::Outline);
            Box inner{box.x0 + kPadding * scale, box.y0, box.x1 - kPadding * scale, box.y1};
            DrawItem d;
            d.kind = DrawItem::Kind::Text;
            d.box = inner;
            d.clip = clip;
            d.text = f->Shown();
            d.color = Faded(f->text.empty() ? kPlaceholder : Color::black(),
                            f->IsInteractable() ? own : own * 0.6f);
            d.fontSize = font;
            d.alignment = engine::TextAlignment::Left;
            d.wrap = false;
            if (focused && f->text.empty()) d.text.clear();
            // Copied rather than moved, because the caret below still measures this text.
            if (!d.text.empty()) Add(section, d);
            if (focused && _pointer.caretOn) {
                // The caret follows the typed text; without a font at hand its width is estimated.
                float at = f->text.empty() ? 0
                                           : static_cast<float>(VisibleChars(d.text, 0, d.text.size())) *
                                                 font * kCharWidth;
                // Measured on the text as shown and held at the right end when that is too long.
                // Ten characters at size 40 put the caret 240 + 2 past the inner left edge.
                float cx = std::min(inner.x0 + at + 2, inner.x1);
                Fill(section,
                     {cx, box.y0 + box.height() * 0.2f, cx + 3 * scale, box.y1 - box.height() * 0.2f}, clip,
                     Faded(Color::black(), own));
            }
        } else if (auto* t = Get<engine::Toggle>(o); Shows(t)) {
            // In a box 90 high the square is 54 a side, centred in height, and its mark is set in
            // by about 12.
            float side = box.height() * 0.6f;
            Box square{box.x0, box.y0 + (box.height() - side) / 2, box.x0 + side,
                       box.y0 + (box.height() + side) / 2};
            Fill(section, square, clip, Faded(kFieldBody, own));
            Fill(section, square, clip, Faded(kEdge, own), DrawItem::Kind::Outline);
            if (t->isOn) {
                float in = side * 0.22f;
                Fill(section, {square.x0 + in, square.y0 + in, square.x1 - in, square.y1 - in}, clip,
                     Faded(kAccent, own));
            }
            // The children aren't visited for a toggle, so their texts have to be gathered here.
            std::string label = LabelOf(o);
            Label(section, {square.x1 + kPadding * scale, box.y0, box.x1, box.y1}, clip,
                  label.empty() ? o->name : label, Faded(Color::black(), own), font,
                  engine::TextAlignment::Left);
        } else if (auto* dd = Get<engine::Dropdown>(o); Shows(dd)) {
            Fill(section, box, clip, Faded(kFieldBody, own));
            Fill(section, box, clip, Faded(kEdge, own), DrawItem::Kind::Outline);
            // The caption stops 80 units short of the right edge, leaving that strip to the marker
            // drawn next.
            Label(section, {box.x0 + kPadding * scale, box.y0, box.x1 - 80 * scale, box.y1}, clip,
                  dd->CaptionText(), Faded(Color::black(), own), font, engine::TextAlignment::Left);
            Label(section, {box.x1 - 80 * scale, box.y0, box.x1, box.y1}, clip, "\xE2\x96\xBC",
                  Faded(kEdge, own), font, engine::TextAlignment::Center);
        } else if (auto* s = Get<engine::Slider>(o); Shows(s)) {
            // The track is at most 24 thick and centred in height, while the hit box stays the
            // full height and is easier to press.
            float th = std::min(box.height(), 24 * scale);
            Box track{box.x0, box.y0 + (box.height() - th) / 2, box.x1, box.y0 + (box.height() + th) / 2};
            Fill(section, track, clip, Faded(kTrack, own));
            Fill(section,
                 {track.x0, track.y0, track.x0 + track.width() * engine::Clamp01(s->normalizedValue()),
                  track.y1},
                 clip, Faded(kAccent, own));
        }
        // Also covers a button with a text component on the same object, which the button branch
        // leaves undrawn.
        if (!IsWidget(o) || Shows(Get<engine::Button>(o))) {
            if (auto* t = Get<engine::Text>(o); Shows(t) && !t->text.empty())
                Label(section, box, clip, t->text, Faded(t->color, own), t->fontSize * scale, t->alignment);
        }
        // Darkens the object's own picture and text, but not its children, which are drawn later.
        if (pressed) Fill(section, box, clip, Color::black().WithAlpha(0.25f));
        if (DrawsOwnTexts(o)) return;
        std::vector<GameObject*> children;
        for (auto& c : o->children())
            children.push_back(c.get());
        // A text's own box holds the text; children below it go beneath.
        Box inner = box;
        // A centred object gives its children the whole box instead. The minimum keeps the inner
        // box from turning inside out when the text is taller than the box.
        if (auto* t = Get<engine::Text>(o); Shows(t) && !o->children().empty() && !centred)
            inner.y0 = std::min(box.y1, box.y0 + TextHeight(t->text, t->fontSize * scale, box.width()));
        auto* g = Get<engine::LayoutGroup>(o);
        // An enabled layout group settles the arrangement; the guess at a row of texts is made
        // only without one.
        Flow(children, inner, clip, disabled ? alpha * 0.45f : alpha, section, scale, centred,
             Shows(g) ? g : nullptr, !Shows(g) && IsRowOfTexts(o, inner.width()));
    }
};

} // namespace

// All scenes go through one builder, so canvases from different scenes are sorted against each
// other. The component map lives only for this call, and a nested call would replace the outer
// one's cache.
Frame BuildFrame(const Pointer& pointer) {
    std::unordered_map<const GameObject*, Components> components;
    components.reserve(1024);
    gComponents = &components;
    gLastObject = nullptr;
    Builder b(pointer);
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
        b.Scene(scene);
    Frame frame = b.Finish();
    gComponents = nullptr;
    // Forgotten along with the map, so an object later created at the same address can't be
    // answered with a stale entry.
    gLastObject = nullptr;
    return frame;
}

} // namespace mirel::render
