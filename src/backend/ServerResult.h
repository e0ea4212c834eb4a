#pragma once
// Results of backend requests: the transport outcome, its error text, and (typed) the parsed reply.
// Distinct from the cloud database's results of the same shape.
#include "engine/net/WebRequest.h"

#include <optional>
#include <string>
#include <utility>

namespace Kovalto::Networking {

using RequestStatus = engine::WebResult;

class ServerResultBase {
public:
    RequestStatus status = RequestStatus::InProgress;
    std::string error;
    bool isSuccess = false;

    ServerResultBase() = default;
    explicit ServerResultBase(RequestStatus status) : status(status), isSuccess(status == RequestStatus::Success) {}
    ServerResultBase(RequestStatus status, std::string error)
        : status(status), error(std::move(error)), isSuccess(status == RequestStatus::Success) {}
    ServerResultBase(RequestStatus status, std::string error, bool isSuccess)
        : status(status), error(std::move(error)), isSuccess(isSuccess) {}
};

// `result` is empty when the reply could not be had or parsed to no record; then isSuccess is false.
template <class T>
class ServerResult : public ServerResultBase {
public:
    std::optional<T> result;

    ServerResult() = default;
    ServerResult(std::optional<T> result, RequestStatus status) : ServerResultBase(status), result(std::move(result)) {
        isSuccess = isSuccess && this->result.has_value();
    }
    ServerResult(std::optional<T> result, RequestStatus status, std::string error)
        : ServerResultBase(status, std::move(error)), result(std::move(result)) {
        isSuccess = isSuccess && this->result.has_value();
    }
    ServerResult(std::optional<T> result, RequestStatus status, std::string error, bool success)
        : ServerResultBase(status, std::move(error), success), result(std::move(result)) {
        isSuccess = isSuccess && this->result.has_value();
    }
    // Copies the base result unchanged.
    ServerResult(std::optional<T> result, const ServerResultBase& base) : ServerResultBase(base), result(std::move(result)) {}
};

} // namespace Kovalto::Networking
