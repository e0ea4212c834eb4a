/*
 * Downloads a picture and turns it into a sprite for the callback, logging failures on the way.
 */
#include "engine/ui/Sprite.h"
#include "src/backend/ServerRequests.h"

namespace Kovalto::Networking {

engine::Routine ServerRequests::SpriteRequestURL(std::string url,
                                                 std::function<void(std::shared_ptr<engine::Sprite>)> callback) {
    auto request = NewRequest(std::move(url), engine::WebContent::Texture);
    co_await request->SendWebRequest();
    std::shared_ptr<engine::Sprite> sprite;
    if (request->result() != RequestStatus::Success) {
        engine::Log::Error(request->error());
    } else {
        try {
            auto& texture = request->texture();
            // Thrown into the catch below, so a missing texture and a failed sprite creation end
            // alike.
            if (!texture) throw std::runtime_error("The picture has no texture");
            sprite = engine::Sprite::Create(texture,
                                            {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)},
                                            {0.5f, 0.5f});
        } catch (const std::exception& e) {
            engine::Log::Exception(e);
            sprite = nullptr;
        }
    }
    // Called on failure too, with a null sprite, so the receiver must check it and can rely on an
    // answer once the transfer ends.
    if (callback) callback(std::move(sprite));
}

} // namespace Kovalto::Networking
