#pragma once
namespace engine {
class GameObject;
}

namespace Kovalto::Content {
// Windows of tag "API" for products: the catalogue ("ProductsWindow", products from the
// "Data/Products" asset) and the delivery form ("ProductsFormWindow").
engine::GameObject* BuildProductsWindow(engine::GameObject* parent);
engine::GameObject* BuildProductsFormWindow(engine::GameObject* parent);
} // namespace Kovalto::Content
