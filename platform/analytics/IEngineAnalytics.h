#pragma once
// The engine's analytics service. The older interface sends custom events and answers each call
// with a result code; the newer one starts the engine's services as a task (optionally for an
// analytics user), reports the consents it still needs, and records custom events.
#include "engine/Task.h"

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// Parameter values as the game sends them, in the order they were added.
using EventValue = std::variant<std::string, int, float>;
using EventData = std::vector<std::pair<std::string, EventValue>>;

enum class AnalyticsResult {
    Ok,
    NotInitialized,
    AnalyticsDisabled,
    TooManyItems,
    SizeLimitReached,
    TooManyRequests,
    InvalidData,
    UnsupportedPlatform,
};
const char* AnalyticsResultName(AnalyticsResult result);

class IEngineAnalytics {
public:
    virtual ~IEngineAnalytics() = default;
    virtual AnalyticsResult CustomEvent(const std::string& name) = 0;
    virtual AnalyticsResult CustomEvent(const std::string& name, const EventData& data) = 0;
};

struct ServicesOptions {
    std::string analyticsUserId; // empty: the default options
};

// The consents the analytics service still needs, filled when `task` completes.
struct ConsentsQuery {
    engine::Task task = engine::MakeTask();
    std::vector<std::string> consents;
};

class IEngineAnalyticsNext {
public:
    virtual ~IEngineAnalyticsNext() = default;
    virtual engine::Task StartServices(const ServicesOptions& options) = 0;
    virtual std::shared_ptr<ConsentsQuery> CheckForRequiredConsents() = 0;
    virtual void RecordEvent(const std::string& name, const EventData& data) = 0;
};

} // namespace platform
