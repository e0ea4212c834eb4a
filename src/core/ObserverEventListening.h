#pragma once
// An ordered observer event: subscribers are routines run one after the other by ascending order
// number (equal orders keep subscription order). The login and logout events are of this kind.
#include "engine/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace Kovalto {

class IObserverOperatrion {
public:
    virtual ~IObserverOperatrion() = default;
    virtual engine::Routine ObserverOperation() = 0;
    // The subscriber as the log shows it: its full type name.
    virtual std::string TypeName() const;
};

class ObserverEventListening {
public:
    void SubscribeEvent(std::shared_ptr<IObserverOperatrion> observerOperation, int order);
    void UnsubscribeEvent(const std::shared_ptr<IObserverOperatrion>& observerOperation);
    // The subscribers at the time of the call, each awaited in turn. A subscriber whose routine
    // fails is logged and the next one still runs.
    engine::Routine Invoke();

    size_t Count() const { return observerMethodsDictionary.size(); }
    std::vector<std::pair<std::shared_ptr<IObserverOperatrion>, int>> observerMethodsDictionary;
};

// "Kovalto::Foo::Bar" of a type as "Kovalto.Foo.Bar".
std::string DottedTypeName(const std::type_info& type);

} // namespace Kovalto
