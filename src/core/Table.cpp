/*
 * Builds and removes list rows by cloning hidden templates under the content container. AddRow
 * picks the next template, records the clone in myRows and moves the footers below it. Removal
 * keeps the separator rule: the first row shows no line, later ones do.
 */
#include "src/core/Table.h"

#include <algorithm>
#include <stdexcept>

namespace Kovalto {

void Table::Awake() {
    for (auto& t : templateRows)
        if (t) t->gameObject()->SetActive(false);
}

Row* Table::AddRow() {
    if (templateRows.empty()) throw std::logic_error("Table: no row templates");
    if (!content) throw std::logic_error("Table: no content container");
    // Advances before use: with three templates and currentRow at 0, rows take templates 1, 2, 0,
    // 1. RemoveAll leaves currentRow alone, so the rotation carries on afterwards.
    currentRow++;
    if (currentRow >= static_cast<int>(templateRows.size())) currentRow = 0;
    Row* templ = templateRows[static_cast<size_t>(currentRow)].get();
    if (!templ) throw std::logic_error("Table: a row template was destroyed");
    auto* obj = engine::Instantiate(templ->gameObject(), content.get());
    auto* row = obj->GetComponent<Row>();
    myRows.emplace_back(row);
    row->SetActiveLine(myRows.size() != 1);
    obj->SetActive(true);
    // Footers are placed in lastRows order, counting up from the new row's own sibling index.
    int p = obj->GetSiblingIndex();
    for (auto& footer : lastRows)
        if (footer) footer->gameObject()->SetSiblingIndex(p++);
    return row;
}

Row* Table::GetRow(int index) const {
    if (index < 0 || index >= RowCount()) throw std::out_of_range("Table: no row at index " + std::to_string(index));
    return myRows[static_cast<size_t>(index)].get();
}

void Table::RemoveRow(int index) {
    // An index outside the list is ignored here, whereas GetRow throws.
    if (index >= 0 && index < RowCount()) RemoveRow(myRows[static_cast<size_t>(index)].get());
}

void Table::RemoveRow(Row* row) {
    auto it = std::find_if(myRows.begin(), myRows.end(), [&](auto& r) { return r.get() == row; });
    // The null test matters because an emptied reference in myRows would otherwise match a null
    // row.
    if (!row || it == myRows.end()) return;
    // Must run before the erase, while index 1 is still the row about to become first.
    if (it == myRows.begin() && myRows.size() > 1 && myRows[1]) myRows[1]->SetActiveLine(false);
    myRows.erase(it);
    engine::Destroy(row->gameObject());
}

void Table::RemoveAll() {
    for (auto& r : myRows)
        if (r) engine::Destroy(r->gameObject());
    myRows.clear();
}

void Table::RemapRefs(const engine::RefRemapper& remap) {
    remap(content);
    remap.All(templateRows);
    remap.All(lastRows);
    remap.All(myRows);
}

} // namespace Kovalto
