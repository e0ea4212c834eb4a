/*
 * Runs a list of subscribers one after another, each awaited to its end before the next starts.
 * Subscribing and unsubscribing edit observerMethodsDictionary, where a subscriber is identified
 * by its pointer. Invoke works through a sorted copy of that list and logs each subscriber's
 * dotted type name before running it.
 */
#include "src/core/ObserverEventListening.h"

#include "engine/Log.h"
#include "src/core/AsyncStaticCoroutine.h"

#include <algorithm>
#include <cxxabi.h>
#include <typeinfo>

namespace Kovalto {

std::string DottedTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // __cxa_demangle allocates with malloc, so its buffer goes to free once name has copied the
    // text; free also accepts the null of a failed demangle.
    std::free(demangled);
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "::") == 0) {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

std::string IObserverOperatrion::TypeName() const { return DottedTypeName(typeid(*this)); }

void ObserverEventListening::SubscribeEvent(std::shared_ptr<IObserverOperatrion> observerOperation, int order) {
    // The order number plays no part in the match: subscribing the same object again with another
    // number keeps the first one.
    for (auto& [op, o] : observerMethodsDictionary)
        if (op == observerOperation) {
            engine::Log::Warning("This method has exists!");
            return;
        }
    observerMethodsDictionary.emplace_back(std::move(observerOperation), order);
}

void ObserverEventListening::UnsubscribeEvent(const std::shared_ptr<IObserverOperatrion>& observerOperation) {
    auto& list = observerMethodsDictionary;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.first == observerOperation; });
    if (it == list.end()) {
        engine::Log::Warning("This method does not exists!");
        return;
    }
    list.erase(it);
}

engine::Routine ObserverEventListening::Invoke() {
    // The copied shared pointers keep the subscribers alive across the awaits, and entries added
    // or removed meanwhile do not disturb this loop.
    auto ordered = observerMethodsDictionary;
    std::stable_sort(ordered.begin(), ordered.end(), [](auto& a, auto& b) { return a.second < b.second; });
    for (auto& [op, order] : ordered) {
        engine::Log::Info(op->TypeName());
        auto step = Core::Async::AwaitIsolated(op->ObserverOperation());
        co_await std::move(step);
    }
}

} // namespace Kovalto
