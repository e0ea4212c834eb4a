#pragma once
// The request layer: every call to the maker's backend is a GET of a fully built URL whose JSON
// reply becomes a typed record, handed to the callback with the transport outcome. Each operation
// returns a routine for the caller to start (normally through AsyncStaticCoroutine).
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/net/WebRequest.h"
#include "src/backend/JsonReader.h"
#include "src/backend/ServerResult.h"

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Sprite;
}

namespace Kovalto::Networking {

class ServerRequests {
public:
    using Dictionary = std::map<std::string, nlohmann::json>;

    template <class T>
    static engine::Routine ClassRequestURL(std::string url, std::function<void(ServerResult<T>)> callback) {
        auto request = NewRequest(std::move(url));
        co_await request->SendWebRequest();
        if (!callback) co_return;
        callback(ParseReply<T>(request->result(), request->text(), request->error()));
    }

    static engine::Routine ClassRequestURL(std::string url, std::function<void(ServerResultBase)> callback);
    static engine::Routine ClassRequestURLDictionary(std::string url,
                                                     std::function<void(ServerResult<Dictionary>)> callback);
    static engine::Routine SpriteRequestURL(std::string url,
                                            std::function<void(std::shared_ptr<engine::Sprite>)> callback);
    static void StopAsyncRoutine(const engine::RoutineHandle& routine);

    // The typed result for a finished transfer: the parsed record on success; a body that parses
    // to no record ("null") or fails to parse gives isSuccess false with the parser's message.
    template <class T>
    static ServerResult<T> ParseReply(RequestStatus status, const std::string& body, const std::string& transportError) {
        if (status != RequestStatus::Success) return ServerResult<T>(std::nullopt, status, transportError);
        try {
            return ServerResult<T>(JsonReader::Parse<T>(body), status, transportError);
        } catch (const std::exception& e) {
            return ServerResult<T>(std::nullopt, status, e.what());
        }
    }

    // A GET with the configured time-outs.
    static std::shared_ptr<engine::WebRequest> NewRequest(std::string url,
                                                          engine::WebContent content = engine::WebContent::Text);
};

} // namespace Kovalto::Networking
