#pragma once
namespace engine {
class GameObject;
}

namespace Kovalto::Content {
// The statement window ("ExtractPointsWindow" of tag "API"): the ledger's lines and the total.
engine::GameObject* BuildStatementWindow(engine::GameObject* parent);
} // namespace Kovalto::Content
