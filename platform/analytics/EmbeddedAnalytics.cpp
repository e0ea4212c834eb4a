/*
 * Turns analytics calls into JSON records and appends them to a separate recorder for each of
 * three back ends. A record starts with its name and time, gains parameters if there are any, and
 * then goes to the recorder. Starting the newest back end and asking it for consents finish
 * through tasks completed on the main-thread queue. Open builds the set without registering it;
 * Install is the separate step that hands it to Services.
 */
#include "platform/analytics/EmbeddedAnalytics.h"

#include "engine/MainThread.h"
#include "engine/WallClock.h"
#include "platform/Services.h"

namespace platform {
namespace {

// The ordered JSON type keeps insertion order, so the name and time precede whatever the caller
// adds.
nlohmann::ordered_json NewRecord(const std::string& name) {
    nlohmann::ordered_json record;
    record["event"] = name;
    record["time"] = engine::WallClock::NowUtc().time_since_epoch().count();
    return record;
}

} // namespace

const char* AnalyticsResultName(AnalyticsResult result) {
    switch (result) {
    case AnalyticsResult::Ok:
        return "Ok";
    case AnalyticsResult::NotInitialized:
        return "NotInitialized";
    case AnalyticsResult::AnalyticsDisabled:
        return "AnalyticsDisabled";
    case AnalyticsResult::TooManyItems:
        return "TooManyItems";
    case AnalyticsResult::SizeLimitReached:
        return "SizeLimitReached";
    case AnalyticsResult::TooManyRequests:
        return "TooManyRequests";
    case AnalyticsResult::InvalidData:
        return "InvalidData";
    case AnalyticsResult::UnsupportedPlatform:
        return "UnsupportedPlatform";
    }
    // Reached only by a value outside the enum, such as an integer cast to it.
    return "Unknown";
}

nlohmann::ordered_json EventDataJson(const EventData& data) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (auto& entry : data) {
        const auto& key = entry.first;
        // The visit stores the variant's active type, so 3 stays a number and "3" a string. A
        // repeated key keeps its first position but takes the last value.
        std::visit([&out, &key](auto& v) { out[key] = v; }, entry.second);
    }
    return out;
}

void EmbeddedAnalyticsService::LogEvent(const std::string& name) {
    _recorder.Append(NewRecord(name));
}

void EmbeddedAnalyticsService::LogEvent(const std::string& name,
                                        const std::vector<AnalyticsParameter>& parameters) {
    auto record = NewRecord(name);
    // The reference points into the record, so add no other key to the record while it is in use.
    // An empty list still writes an empty object.
    auto& out = record["parameters"] = nlohmann::ordered_json::object();
    for (auto& p : parameters)
        std::visit([&out, &p](auto& v) { out[p.name] = v; }, p.value);
    _recorder.Append(record);
}

AnalyticsResult EmbeddedEngineAnalytics::Record(const std::string& name, const EventData* data) {
    // A staged result is returned before anything is built, so a refused event leaves no line
    // behind.
    if (_result != AnalyticsResult::Ok) return _result;
    auto record = NewRecord(name);
    if (data) record["parameters"] = EventDataJson(*data);
    _recorder.Append(record);
    return AnalyticsResult::Ok;
}

AnalyticsResult EmbeddedEngineAnalytics::CustomEvent(const std::string& name) {
    return Record(name, nullptr);
}

AnalyticsResult EmbeddedEngineAnalytics::CustomEvent(const std::string& name, const EventData& data) {
    return Record(name, &data);
}

engine::Task EmbeddedEngineAnalyticsNext::StartServices(const ServicesOptions& options) {
    auto task = engine::MakeTask();
    // The closure holds the shared state rather than this object. The id is set before the task
    // completes, so whoever waits on the task already sees it.
    engine::MainThread::Post([task, userId = _userId, starts = _starts, id = options.analyticsUserId] {
        *userId = id;
        ++*starts;
        task->SetResult();
    });
    return task;
}

std::shared_ptr<ConsentsQuery> EmbeddedEngineAnalyticsNext::CheckForRequiredConsents() {
    auto query = std::make_shared<ConsentsQuery>();
    // The consents are copied at the call, so a later SetRequiredConsents affects only later
    // queries.
    engine::MainThread::Post([query, consents = _consents] {
        query->consents = consents;
        query->task->SetResult();
    });
    return query;
}

void EmbeddedEngineAnalyticsNext::RecordEvent(const std::string& name, const EventData& data) {
    auto record = NewRecord(name);
    if (!data.empty()) record["parameters"] = EventDataJson(data);
    // Written even when empty, as it is before the first start completes.
    record["userId"] = *_userId;
    _recorder.Append(record);
}

std::shared_ptr<EmbeddedAnalytics> EmbeddedAnalytics::Open(const std::string& dir) {
    auto a = std::make_shared<EmbeddedAnalytics>();
    a->service = std::make_shared<EmbeddedAnalyticsService>(dir + "/cloud.jsonl");
    a->engine = std::make_shared<EmbeddedEngineAnalytics>(dir + "/engine.jsonl");
    a->engineNext = std::make_shared<EmbeddedEngineAnalyticsNext>(dir + "/engine-beta.jsonl");
    return a;
}

const std::vector<std::string>& EmbeddedAnalytics::BackendNames() {
    static const std::vector<std::string> names{"cloud", "engine", "engine-beta"};
    return names;
}

// The names must match BackendNames. The pointer refers into the back end and is valid only as
// long as that lives.
const JsonLinesFile* EmbeddedAnalytics::Recorder(const std::string& backend) const {
    if (backend == "cloud") return &service->recorder();
    if (backend == "engine") return &engine->recorder();
    if (backend == "engine-beta") return &engineNext->recorder();
    return nullptr;
}

void EmbeddedAnalytics::Install() const {
    Services::SetAnalytics(service);
    Services::SetEngineAnalytics(engine);
    Services::SetEngineAnalyticsNext(engineNext);
}

} // namespace platform
