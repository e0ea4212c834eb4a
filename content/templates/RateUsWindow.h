#pragma once
namespace engine {
class GameObject;
}

namespace Kovalto::Content {
// The rate-us window ("RateUsModal" of tag "Game"): rate now in the store, or not now.
engine::GameObject* BuildRateUsWindow(engine::GameObject* parent);
} // namespace Kovalto::Content
