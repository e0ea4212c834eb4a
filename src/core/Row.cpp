/*
 * Gives index-based access to the parts of one list row, with At as the shared bounds check. A bad
 * index throws, while a valid index whose reference is empty yields null, which the setters skip
 * and the getters hand to the caller.
 */
#include "src/core/Row.h"

#include <stdexcept>

namespace Kovalto {
namespace {
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, int id, const char* what) {
    // With three texts, ids 0 to 2 pass and 3 throws "Row: no text at index 3".
    if (id < 0 || static_cast<size_t>(id) >= list.size())
        throw std::out_of_range(std::string("Row: no ") + what + " at index " + std::to_string(id));
    return list[static_cast<size_t>(id)].get();
}
} // namespace

void Row::SetRowText(int id, const std::string& value) {
    if (auto* t = At(texts, id, "text")) t->text = value;
}

engine::Text* Row::GetText(int id) const { return At(texts, id, "text"); }

void Row::SetSprite(int id, std::shared_ptr<engine::Sprite> sprite) {
    if (auto* i = At(images, id, "image")) i->sprite = std::move(sprite);
}

engine::Image* Row::GetImage(int id) const { return At(images, id, "image"); }

engine::GameObject* Row::GetObject(int id) const { return At(objects, id, "object"); }

void Row::SetActiveLine(bool enable) {
    if (line) line->SetActive(enable);
}

// Covers the three lists and the line; a new reference member needs its own call here.
void Row::RemapRefs(const engine::RefRemapper& remap) {
    remap.All(texts);
    remap.All(images);
    remap.All(objects);
    remap(line);
}

} // namespace Kovalto
