/*
 * Collects start-up methods in one process-wide list and runs them by order number. Register and
 * RegisterVoid append to Registry while static objects are being initialised; InvokeAllMethods
 * later takes a sorted copy and awaits each returned routine before calling the next entry.
 */
#include "src/core/OnPreloadAttribute.h"

#include "engine/Log.h"
#include "src/core/AsyncStaticCoroutine.h"

#include <algorithm>

namespace Kovalto {

std::vector<OnPreloadAttribute::Entry>& OnPreloadAttribute::Registry() {
    // Built on the first call, so a registration from another file's static initialiser finds the
    // list ready whatever the initialisation order.
    static std::vector<Entry> entries;
    return entries;
}

bool OnPreloadAttribute::Register(int order, std::string declaringType, std::string method,
                                  std::function<engine::Routine()> fn) {
    Registry().push_back(Entry{order, std::move(declaringType), std::move(method), std::move(fn)});
    return true;
}

bool OnPreloadAttribute::RegisterVoid(int order, std::string declaringType, std::string method, std::function<void()> fn) {
    // The lambda is a plain function, not a coroutine: fn runs at once inside invoke(), and the
    // empty routine it returns is not awaited.
    return Register(order, std::move(declaringType), std::move(method), [fn = std::move(fn)]() -> engine::Routine {
        fn();
        return {};
    });
}

std::vector<OnPreloadAttribute::Entry> OnPreloadAttribute::Sorted() {
    auto entries = Registry();
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    return entries;
}

engine::Routine OnPreloadAttribute::InvokeAllMethods() {
    auto entries = Sorted();
    for (auto& entry : entries) {
        engine::Routine result;
        try {
            result = entry.invoke();
        } catch (const std::exception& e) {
            engine::Log::Exception(e);
        } catch (...) {
            engine::Log::Exception(std::string_view("unknown error in a preload method"));
        }
        if (result.Valid()) {
            auto isolated = Core::Async::AwaitIsolated(std::move(result));
            co_await std::move(isolated);
        }
        // Reached after a failure too, so this entry in the log means the method was attempted,
        // not that it succeeded.
        engine::Log::Info(entry.declaringType + ":" + entry.method);
    }
}

} // namespace Kovalto
