#pragma once
// A handler for the value of a watched node. Two handlers are equal when they name the same target
// object and method, so a handler built again for the same object finds the existing watch.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace Kovalto::DataBase {

struct ChangeValueEvent {
    const void* target = nullptr;
    std::string method;
    std::function<void(const nlohmann::json&)> invoke; // the node's value, null when missing

    bool operator==(const ChangeValueEvent& o) const { return target == o.target && method == o.method; }
    bool operator<(const ChangeValueEvent& o) const {
        return target != o.target ? std::less<const void*>()(target, o.target) : method < o.method;
    }
};

using DataBaseEvent = std::function<void()>;

} // namespace Kovalto::DataBase
