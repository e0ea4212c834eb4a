/*
 * Holds the untyped parts of the request layer: NewRequest applies the configured time-outs, and
 * the routines send, wait for the transfer and then report through the callback.
 */
#include "src/backend/ServerRequests.h"

#include "src/backend/NetworkSettings.h"
#include "src/core/AsyncStaticCoroutine.h"

namespace Kovalto::Networking {

std::shared_ptr<engine::WebRequest> ServerRequests::NewRequest(std::string url, engine::WebContent content) {
    auto request = std::make_shared<engine::WebRequest>(std::move(url), content);
    request->timeouts = NetworkSettings::Instance().Timeouts();
    return request;
}

engine::Routine ServerRequests::ClassRequestURL(std::string url, std::function<void(ServerResultBase)> callback) {
    auto request = NewRequest(std::move(url));
    co_await request->SendWebRequest();
    // Without a callback the request is still sent and awaited; only its outcome is dropped.
    if (!callback) co_return;
    if (request->result() == RequestStatus::Success) callback(ServerResultBase(request->result()));
    else callback(ServerResultBase(request->result(), request->error()));
}

// Awaits the typed template, so a body that isn't a JSON object of keys is reported through
// ParseReply's failure path.
engine::Routine ServerRequests::ClassRequestURLDictionary(std::string url,
                                                          std::function<void(ServerResult<Dictionary>)> callback) {
    co_await ClassRequestURL<Dictionary>(std::move(url), std::move(callback));
}

void ServerRequests::StopAsyncRoutine(const engine::RoutineHandle& routine) {
    Core::Async::AsyncStaticCoroutine::StopAsyncCoroutine(routine);
}

} // namespace Kovalto::Networking
