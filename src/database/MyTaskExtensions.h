#pragma once
// Database calls as awaitable tasks, and finished tasks as the results callbacks receive.
#include "engine/Task.h"
#include "platform/clouddb/ICloudDatabase.h"
#include "src/database/ServerResult.h"

#include <memory>

namespace Kovalto::DataBase {

// A database operation in flight: co_await `task`, then read `value`.
template <class R> struct PendingResult {
    engine::Task task = engine::MakeTask();
    std::shared_ptr<R> value = std::make_shared<R>();

    // The callback that completes it (on the main thread, where database callbacks arrive).
    std::function<void(const R&)> Completer() const {
        return [task = task, value = value](const R& r) {
            *value = r;
            task->SetResult();
        };
    }
};

using ReadTask = PendingResult<platform::DataResult>;
using WriteTask = PendingResult<platform::WriteResult>;

class MyTaskExtensions {
public:
    // Successful exactly when the write reported no error.
    static ServerResultBase ToServerResult(const WriteTask& task) { return ToServerResult(*task.value); }
    static ServerResultBase ToServerResult(const platform::WriteResult& r) {
        if (r.isSuccess) return ServerResultBase(true);
        return ServerResultBase(ServerResultBase::Error(r.error.empty() ? "Error!" : r.error), false);
    }
    static ServerResultBase ToServerResult(const platform::DataResult& r) {
        if (r.isSuccess) return ServerResultBase(true);
        return ServerResultBase(ServerResultBase::Error(r.error.empty() ? "Error!" : r.error), false);
    }
    // The node parsed into T when it exists, else the default; a node that does not parse fails.
    template <class T> static ServerResult<T> ToServerResult(const ReadTask& task) {
        const auto& r = *task.value;
        if (!r.isSuccess) return ServerResult<T>(T{}, ToServerResult(r).exception, false);
        if (!r.exists) return ServerResult<T>(T{}, true);
        try {
            return ServerResult<T>(r.value.template get<T>(), true);
        } catch (const std::exception& e) {
            return ServerResult<T>(T{}, ServerResultBase::Error(e.what()), false);
        }
    }
    template <class T> static ServerResult<T> ToServerResult(const WriteTask& task, T value) {
        return ServerResult<T>(std::move(value), ToServerResult(task));
    }
};

} // namespace Kovalto::DataBase
