#pragma once
// Embedded stand-ins for the three analytics back ends. Each appends what it receives as JSON
// lines under <server>/analytics/: cloud.jsonl (the analytics service), engine.jsonl (the engine's
// older interface) and engine-beta.jsonl (its newer interface). Tests and the console read them back
// and stage faults (a result code for the older interface, required consents for the newer).
#include "platform/JsonLinesFile.h"
#include "platform/analytics/IAnalyticsService.h"
#include "platform/analytics/IEngineAnalytics.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class EmbeddedAnalyticsService : public IAnalyticsService {
public:
    explicit EmbeddedAnalyticsService(std::string path) : _recorder(std::move(path)) {}
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    const JsonLinesFile& recorder() const { return _recorder; }

private:
    JsonLinesFile _recorder;
};

class EmbeddedEngineAnalytics : public IEngineAnalytics {
public:
    explicit EmbeddedEngineAnalytics(std::string path) : _recorder(std::move(path)) {}
    AnalyticsResult CustomEvent(const std::string& name) override;
    AnalyticsResult CustomEvent(const std::string& name, const EventData& data) override;
    // Every later call answers with this code; anything but Ok records nothing.
    void SetResult(AnalyticsResult result) { _result = result; }
    const JsonLinesFile& recorder() const { return _recorder; }

private:
    AnalyticsResult Record(const std::string& name, const EventData* data);
    JsonLinesFile _recorder;
    AnalyticsResult _result = AnalyticsResult::Ok;
};

class EmbeddedEngineAnalyticsNext : public IEngineAnalyticsNext {
public:
    explicit EmbeddedEngineAnalyticsNext(std::string path) : _recorder(std::move(path)) {}
    // Completes on a later frame; events recorded after it carry the options' analytics user id.
    engine::Task StartServices(const ServicesOptions& options) override;
    std::shared_ptr<ConsentsQuery> CheckForRequiredConsents() override;
    void RecordEvent(const std::string& name, const EventData& data) override;

    void SetRequiredConsents(std::vector<std::string> consents) { _consents = std::move(consents); }
    const std::string& analyticsUserId() const { return *_userId; }
    int startCount() const { return *_starts; }
    const JsonLinesFile& recorder() const { return _recorder; }

private:
    JsonLinesFile _recorder;
    std::vector<std::string> _consents;
    // Shared with the completions posted to the main thread, which may outlive this object.
    std::shared_ptr<std::string> _userId = std::make_shared<std::string>();
    std::shared_ptr<int> _starts = std::make_shared<int>(0);
};

struct EmbeddedAnalytics {
    // The back ends on <dir> (files are created at the first event).
    static std::shared_ptr<EmbeddedAnalytics> Open(const std::string& dir);
    // "cloud", "engine" and "engine-beta".
    static const std::vector<std::string>& BackendNames();
    // The recorder of a back end by name, or null.
    const JsonLinesFile* Recorder(const std::string& backend) const;
    // Puts the three back ends into platform::Services.
    void Install() const;

    std::shared_ptr<EmbeddedAnalyticsService> service;
    std::shared_ptr<EmbeddedEngineAnalytics> engine;
    std::shared_ptr<EmbeddedEngineAnalyticsNext> engineNext;
};

// The JSON form of the game's parameter values, in order.
nlohmann::ordered_json EventDataJson(const EventData& data);

} // namespace platform
