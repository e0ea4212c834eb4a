#pragma once
namespace engine {
class GameObject;
}

namespace Kovalto::Content {
// "ConnectionFailedModal" of tag "API": the reconnection countdown shown while the network is down.
engine::GameObject* BuildConnectionWindow(engine::GameObject* parent);
} // namespace Kovalto::Content
