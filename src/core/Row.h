#pragma once
// One row of a list screen, built as a template: its texts, images and objects by index, and an
// optional separator line shown above it.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace Kovalto {

class Row : public engine::ComponentOf<Row> {
public:
    std::vector<engine::Ref<engine::Text>> texts;
    std::vector<engine::Ref<engine::Image>> images;
    std::vector<engine::Ref<engine::GameObject>> objects;
    engine::Ref<engine::GameObject> line;

    // An index outside a list is an error (std::out_of_range).
    void SetRowText(int id, const std::string& value);
    engine::Text* GetText(int id) const;
    void SetSprite(int id, std::shared_ptr<engine::Sprite> sprite);
    engine::Image* GetImage(int id) const;
    engine::GameObject* GetObject(int id) const;
    void SetActiveLine(bool enable);

    void RemapRefs(const engine::RefRemapper& remap) override;
};

} // namespace Kovalto
