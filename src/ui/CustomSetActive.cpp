/*
 * Shows or hides an object of a list item and moves the lower edge of the item's parent to match.
 * The parent's PanelScrollingValues receives the offset before and after the change; without it,
 * or without a RectTransform on the parent, Show does nothing.
 */
#include "src/ui/CustomSetActive.h"

#include "engine/ui/RectTransform.h"

namespace Kovalto {

void CustomSetActive::FindPanel() {
    engine::GameObject* parent = gameObject()->parent();
    panelScrolling = engine::Ref<PanelScrollingValues>(parent ? parent->GetComponent<PanelScrollingValues>() : nullptr);
}

void CustomSetActive::Update() {
    // The list may be rebuilt under the item, so it is looked up again every frame.
    FindPanel();
}

void CustomSetActive::Show(engine::GameObject* obj) {
    if (!obj) return;
    if (!panelScrolling) FindPanel();
    engine::GameObject* parent = gameObject()->parent();
    auto* rect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    auto* list = panelScrolling.get();
    if (!rect || !list) return;
    list->RectValue = rect->offsetMin().y;
    // The state before the toggle picks the direction. With offsetMin.y at -500, opening moves it
    // to -880, and closing moves it back to -500.
    if (obj->activeSelf()) {
        list->value = list->RectValue + kStep;
        if (anim) anim->Play("CollapsingOff");
    } else {
        list->value = list->RectValue - kStep;
        if (anim) anim->Play("CollpasingOn");
    }
    rect->SetOffsetMin({rect->offsetMin().x, list->value});
    obj->SetActive(!obj->activeSelf());
}

} // namespace Kovalto
