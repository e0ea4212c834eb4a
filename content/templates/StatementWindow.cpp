/*
 * Builds the statement window as a tree of objects under a given parent and hands its pieces to
 * the components that use them. Headings and captions are localized once, while the tree is built,
 * and the cells that show data start empty. The manager on the root receives the panel, the table
 * and the total row, so those exist before it is wired.
 */
#include "content/templates/StatementWindow.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/core/Table.h"
#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"
#include "src/rewards/ExtractPointsManager.h"
#include "src/ui/Window.h"

namespace Kovalto::Content {
namespace {

using engine::GameObject;
namespace Ids = StringIds::API;

std::string T(int id) {
    return LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), id).GetString();
}

engine::Text* AddText(const std::string& name, GameObject* parent, const std::string& text) {
    return GameObject::Create(name, parent)->AddComponent<engine::Text>(text);
}

} // namespace

GameObject* BuildStatementWindow(GameObject* parent) {
    auto* root = GameObject::Create("ExtractPointsWindow", parent);
    auto* window = root->AddComponent<Manager::Window>();
    AddText("Title", root, T(Ids::StatementTitle));

    auto* painel = GameObject::Create("Painel", root);
    auto* header = GameObject::Create("Header", painel);
    AddText("Date", header, T(Ids::StatementDate));
    AddText("Description", header, T(Ids::StatementDescription));
    AddText("Points", header, T(Ids::StatementPoints));

    auto* content = GameObject::Create("Rows", painel);
    auto* table = painel->AddComponent<Table>();
    table->content = content;
    auto* templ = GameObject::Create("RowTemplate", content);
    auto* row = templ->AddComponent<Row>();
    // The cells are pushed in the same order as the headings above, so index 0 is the date, 1 the
    // description and 2 the points.
    for (const char* column : {"Date", "Description", "Points"})
        row->texts.push_back(AddText(column, templ, ""));
    table->templateRows.push_back(row);
    // Switched off so that the empty pattern row does not show as a blank line in the statement.
    templ->SetActive(false);

    auto* totalObject = GameObject::Create("TotalRow", painel);
    AddText("Caption", totalObject, T(Ids::StatementTotal));
    // The caption is not added to this row's texts, which makes the value the entry at index 0.
    auto* total = totalObject->AddComponent<Row>();
    total->texts.push_back(AddText("Value", totalObject, "")); // written once the statement is read

    auto* manager = root->AddComponent<Rewards::ExtractPointsManager>();
    manager->painel = painel;
    manager->tablePoints = table;
    manager->resultRow = total;

    auto* close = GameObject::Create("Close", root);
    window->closeButton = close->AddComponent<engine::Button>();
    AddText("Label", close, T(Ids::Back));
    return root;
}

} // namespace Kovalto::Content
