#pragma once
// The preload registry: static methods marked with an order run at start-up in ascending order
// (ties in registration order). Each file marks its methods with MIREL_PRELOAD at load time, so no
// central list is needed; the layers are linked whole so the marks survive static linking.
#include "engine/Routine.h"

#include <functional>
#include <string>
#include <vector>

namespace Kovalto {

class OnPreloadAttribute {
public:
    struct Entry {
        int order;
        std::string declaringType; // full name, dotted
        std::string method;
        std::function<engine::Routine()> invoke; // an empty routine when the method returns no routine
    };

    explicit OnPreloadAttribute(int order) : _order(order) {}
    int order() const { return _order; }

    static bool Register(int order, std::string declaringType, std::string method, std::function<engine::Routine()> fn);
    static bool RegisterVoid(int order, std::string declaringType, std::string method, std::function<void()> fn);
    // Discovery order with the sort applied (what InvokeAllMethods runs).
    static std::vector<Entry> Sorted();
    static std::vector<Entry>& Registry();

    // Runs every entry: errors are logged and the next one runs; a returned routine is awaited;
    // then "<type>:<method>" is logged.
    static engine::Routine InvokeAllMethods();

private:
    int _order;
};

} // namespace Kovalto

#define MIREL_PRELOAD_CAT2(a, b) a##b
#define MIREL_PRELOAD_CAT(a, b) MIREL_PRELOAD_CAT2(a, b)
// MIREL_PRELOAD(order, "Kovalto.DataBase.DB_Controller", "Inicialize", [] { return Inicialize(); });
#define MIREL_PRELOAD(order, type, method, fn)                                                              \
    static const bool MIREL_PRELOAD_CAT(mirelPreload_, __LINE__) = ::Kovalto::OnPreloadAttribute::Register(  \
        order, type, method, fn)
#define MIREL_PRELOAD_VOID(order, type, method, fn)                                                         \
    static const bool MIREL_PRELOAD_CAT(mirelPreload_, __LINE__) =                                          \
        ::Kovalto::OnPreloadAttribute::RegisterVoid(order, type, method, fn)
