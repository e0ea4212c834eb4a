/*
 * Adds a typed value to an operation's outcome, so that one callback argument carries both.
 */
#pragma once
#include "src/database/ServerResultBase.h"

namespace Kovalto::DataBase {

template <class T> class ServerResult : public ServerResultBase {
public:
    ServerResult() = default;
    ServerResult(T result, std::shared_ptr<DataBaseException> exception, bool isSuccess)
        : ServerResultBase(std::move(exception), isSuccess), result(std::move(result)) {}
    ServerResult(T result, bool isSuccess) : ServerResultBase(isSuccess), result(std::move(result)) {}
    // Turns an untyped outcome into a typed one; the error object is shared, not copied, so
    // IsRecordMissing still recognises its real type.
    ServerResult(T result, const ServerResultBase& serverResultBase)
        : ServerResultBase(serverResultBase.exception, serverResultBase.isSuccess),
          result(std::move(result)) {}

    T result{};
};

template <class T> using ResultCallbackOf = std::function<void(const ServerResult<T>&)>;

} // namespace Kovalto::DataBase
