// Reading what the embedded analytics back ends received: cloud (the analytics service), engine
// (the engine's older interface) and engine-beta (its newer interface).
#include "app/Client.h"
#include "platform/EmbeddedServices.h"
#include "src/core/GameSettings.h"
#include "src/events/CloudEventHandler.h"
#include "src/events/EngineAnalyticsEventHandler.h"
#include "src/events/EngineAnalyticsEventHandlerBeta.h"

namespace mirel::app {
namespace {

// Lets console scripts read and check the events that the embedded analytics back ends recorded.
// Recorder is the gate for the commands here: it yields null with a reason when the services are
// down or the name is unknown, and each command stops there. The two expectations then filter the
// records through Matching and report an unmet one through Failed, which sets it apart from wrong
// usage. Nothing here waits or runs frames, so a check sees only what has been recorded by the
// time it runs.
const platform::JsonLinesFile* Recorder(Client& client, const std::string& backend, std::string& error) {
    if (!client.services() || !client.services()->analytics()) {
        error = "the embedded services are not running";
        return nullptr;
    }
    auto* recorder = client.services()->analytics()->Recorder(backend);
    if (!recorder) {
        error = "no analytics back end '" + backend + "' (cloud, engine or engine-beta)";
        return nullptr;
    }
    return recorder;
}

// The recorded events named `event` whose line holds `text`.
std::vector<std::string> Matching(const platform::JsonLinesFile& recorder, const std::string& event,
                                  const std::string& text) {
    std::vector<std::string> lines;
    for (auto& record : recorder.Records()) {
        // The name must match exactly. A record without an "event" field counts as having an empty
        // name instead of raising an error.
        if (record.value("event", std::string()) != event) continue;
        // The search runs over the compact JSON dump, which has no space after colons or commas:
        // the text "level":3 can match where "level": 3 cannot. Field names and values are both
        // searched.
        std::string line = record.dump();
        if (text.empty() || line.find(text) != std::string::npos) lines.push_back(line);
    }
    return lines;
}

// The configured handlers that send to a back end.
std::vector<std::shared_ptr<Kovalto::EventHandlerObject>> HandlersOf(const std::string& backend) {
    std::vector<std::shared_ptr<Kovalto::EventHandlerObject>> handlers;
    for (auto& h : Kovalto::GameSettings::Instance().eventsHandler) {
        // Handlers are told apart by their class. The last branch takes any name other than cloud
        // and engine as engine-beta, so callers must have the name checked by Recorder first.
        bool match = backend == "cloud" ? dynamic_cast<Kovalto::CloudEventHandler*>(h.get()) != nullptr
                     : backend == "engine"
                         ? dynamic_cast<Kovalto::EngineAnalyticsEventHandler*>(h.get()) != nullptr
                         : dynamic_cast<Kovalto::EngineAnalyticsEventHandlerBeta*>(h.get()) != nullptr;
        if (match) handlers.push_back(h);
    }
    return handlers;
}

// Marks the result as a failed expectation. Usage errors and unknown back ends are returned
// without the mark, so the two kinds of failure stay distinguishable.
CommandResult Failed(std::string message) {
    CommandResult r{false, std::move(message)};
    r.failedExpectation = true;
    return r;
}

void AddAnalyticsCommands(Client& client) {
    auto& console = client.console();
    console.Add("analytics", "analytics BACKEND",
                "print the events a back end received (cloud, engine, engine-beta)",
                [&client](const std::vector<std::string>& a, auto&) {
                    if (a.size() != 1)
                        return CommandResult{false, "usage: analytics cloud|engine|engine-beta"};
                    std::string error;
                    auto* recorder = Recorder(client, a[0], error);
                    if (!recorder) return CommandResult{false, error};
                    std::string out;
                    // One record per line, unfiltered, in the order the recorder returns them.
                    for (auto& record : recorder->Records())
                        out += record.dump() + "\n";
                    return CommandResult{true, out.empty() ? "no events" : out};
                });
    console.Add("analytics-ignore", "analytics-ignore BACKEND EVENT",
                "make the back end's handler ignore EVENT until the app restarts",
                [&client](const std::vector<std::string>& a, auto&) {
                    if (a.size() != 2) return CommandResult{false, "usage: analytics-ignore BACKEND EVENT"};
                    std::string error;
                    // Called only to check the name; the recorder itself is not needed. Without
                    // this a misspelt back end would fall through to the engine-beta handlers in
                    // HandlersOf.
                    if (!Recorder(client, a[0], error)) return CommandResult{false, error};
                    auto handlers = HandlersOf(a[0]);
                    // A back end can exist while no configured handler sends to it; without this
                    // check the command would report success after changing nothing.
                    if (handlers.empty()) return CommandResult{false, "no handler sends to " + a[0]};
                    // These are the same handler objects that GameSettings holds, so the ignored
                    // event takes effect in the running game. Each handler that sends to the back
                    // end gets it.
                    for (auto& h : handlers)
                        h->AddIgnoredEvent(a[1]);
                    return CommandResult{true, a[0] + " ignores " + a[1]};
                });
    console.Add("expect-analytics", "expect-analytics BACKEND EVENT [TEXT]",
                "fail unless the back end received EVENT (with TEXT in the event's record)",
                [&client](const std::vector<std::string>& a, auto&) {
                    if (a.size() < 2 || a.size() > 3)
                        return CommandResult{false, "usage: expect-analytics BACKEND EVENT [TEXT]"};
                    std::string error;
                    auto* recorder = Recorder(client, a[0], error);
                    if (!recorder) return CommandResult{false, error};
                    // Without TEXT an empty string is passed, which Matching takes as no condition
                    // on the text.
                    auto lines = Matching(*recorder, a[1], a.size() == 3 ? a[2] : "");
                    if (lines.empty())
                        return Failed(a[0] + " received no " + a[1] +
                                      (a.size() == 3 ? " holding " + a[2] : ""));
                    // Shows the last matching record, so the script's output tells which event met
                    // the expectation.
                    return CommandResult{true, lines.back()};
                });
    console.Add(
        "expect-analytics-count", "expect-analytics-count BACKEND EVENT N [TEXT]",
        "fail unless the back end received EVENT (with TEXT) exactly N times",
        [&client](const std::vector<std::string>& a, auto&) {
            if (a.size() < 3 || a.size() > 4)
                return CommandResult{false, "usage: expect-analytics-count BACKEND EVENT N [TEXT]"};
            std::string error;
            auto* recorder = Recorder(client, a[0], error);
            if (!recorder) return CommandResult{false, error};
            size_t want = 0;
            try {
                size_t used = 0;
                want = std::stoul(a[2], &used);
                // stoul accepts leading digits and ignores the rest: "3x" uses 1 of 2 characters.
                // Throwing here sends it to the same message as text that is no number at all.
                if (used != a[2].size()) throw std::invalid_argument(a[2]);
            } catch (...) {
                return CommandResult{false, "expect-analytics-count wants a count, not '" + a[2] + "'"};
            }
            auto lines = Matching(*recorder, a[1], a.size() == 4 ? a[3] : "");
            // The count must be exact, so N of 0 is how a script states that an event was not
            // received; expect-analytics can only require its presence.
            if (lines.size() != want)
                return Failed(a[0] + " received " + a[1] + " " + std::to_string(lines.size()) +
                              " times, not " + a[2]);
            return CommandResult{true, a[0] + ": " + a[1] + " x" + a[2]};
        });
}

const bool registered = Client::RegisterCommands(AddAnalyticsCommands);

} // namespace
} // namespace mirel::app
