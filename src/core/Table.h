#pragma once
// A list of rows under a container, made from templates used in rotation, with footer rows kept
// below the data rows.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "src/core/Row.h"

#include <vector>

namespace Kovalto {

class Table : public engine::ComponentOf<Table> {
public:
    engine::Ref<engine::GameObject> content;
    std::vector<engine::Ref<Row>> templateRows;
    std::vector<engine::Ref<Row>> lastRows;
    std::vector<engine::Ref<Row>> myRows;
    int currentRow = 0;

    void Awake() override;
    Row* AddRow();
    Row* GetRow(int index) const;
    void RemoveRow(int index);
    void RemoveRow(Row* row);
    void RemoveAll();
    int RowCount() const { return static_cast<int>(myRows.size()); }

    void RemapRefs(const engine::RefRemapper& remap) override;
};

} // namespace Kovalto
