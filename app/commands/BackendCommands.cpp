// The embedded backend from the console: what it received, staged failures, its state, and the
// wall clock that the client and the backend share.
#include "app/Client.h"
#include "devserver/Backend.h"
#include "engine/Engine.h"
#include "engine/WallClock.h"
#include "engine/net/WebRequest.h"
#include "engine/text/Culture.h"
#include "engine/text/DateTime.h"

#include <fmt/format.h>

namespace mirel::app {
namespace {

using devserver::Backend;

// The text of `rest` after its first `words` words, as typed (quotes and spaces kept).
std::string After(const std::string& rest, size_t words) {
    // `at` rests on the space behind the last word skipped. For `fail /api/x reply {"a": 1}` and 3
    // words it moves to 4, 11 and 17, and the text from 18 on is returned with its inner space and
    // quotes.
    size_t at = 0;
    for (size_t i = 0; i < words; ++i) {
        at = rest.find_first_not_of(' ', at);
        // With only spaces left, `at` goes to the end of the text and the result is empty. When
        // the word runs to the end of the line no space follows it, which the next line turns into
        // an empty result.
        at = at == std::string::npos ? rest.size() : rest.find(' ', at);
        if (at == std::string::npos) return "";
    }
    auto from = rest.find_first_not_of(' ', at);
    return from == std::string::npos ? "" : rest.substr(from);
}

CommandResult Fail(std::string text) {
    return CommandResult{false, std::move(text)};
}

// For a check that ran and did not hold. Fail is for commands that could not be carried out, and
// leaves the mark unset.
CommandResult FailedExpectation(std::string text) {
    CommandResult r{false, std::move(text)};
    r.failedExpectation = true;
    return r;
}

// In virtual time a request may still be on its way: let transfers that are under way finish.
void LetTransfersArrive(Client& client, const std::function<bool()>& done) {
    // In real time nothing is waited for, so callers see just what has arrived so far.
    if (!client.isVirtual()) return;
    // Ends when `done` holds, when no request is active or at the limit of 5.0, whichever comes
    // first. Callers passing a `done` that is always false wait for the transfers alone.
    engine::Engine::RunUntil([&] { return done() || engine::WebRequest::ActiveCount() == 0; }, 5.0);
}

// "+1d", "+2h30m", "-90s", "+45m": a signed duration in milliseconds.
std::optional<int64_t> ParseDuration(const std::string& text) {
    // The shortest valid text has three characters: a sign, a digit and a unit, as in "+1d".
    if (text.size() < 3 || (text[0] != '+' && text[0] != '-')) return std::nullopt;
    // `number` is -1 while no digit has been read since the last unit, which tells "+d" from
    // "+0d". For "+2h30m" the total becomes 7,200,000 and then 9,000,000 ms.
    int64_t total = 0, number = -1;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            number = (number < 0 ? 0 : number) * 10 + (c - '0');
            // Checked at each digit, so `number` cannot overflow on a long run of digits. The
            // largest value allowed, taken as days, gives 864,000,000,000,000 ms, well within 64
            // bits.
            if (number > 10'000'000) return std::nullopt;
            continue;
        }
        int64_t unit = c == 'd' ? 86'400'000 : c == 'h' ? 3'600'000 : c == 'm' ? 60'000 : c == 's' ? 1000 : 0;
        // Refuses an unknown letter (unit 0) and a unit with no number before it, as in "+1dh".
        if (!unit || number < 0) return std::nullopt;
        total += number * unit;
        number = -1;
    }
    // Digits left without a unit, as in "+1d5", make the whole text invalid instead of being
    // dropped.
    if (number >= 0) return std::nullopt;
    return text[0] == '-' ? -total : total;
}

// Fractions of a second are not shown. T and Z are quoted in the pattern to be printed as they
// are, and the invariant culture keeps the output independent of the language in use.
std::string IsoUtc(std::chrono::system_clock::time_point t) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    return engine::DateTime::FromUnixMilliseconds(ms).ToString("yyyy-MM-dd'T'HH:mm:ss'Z'",
                                                               engine::Culture::Invariant());
}

void AddBackendCommands(Client& client) {
    auto& console = client.console();
    // Shared by the expect-request and expect-no-request handlers, which capture the pointer by
    // value and so keep the number alive after this function returns. Only expect-request moves
    // it.
    auto cursor = std::make_shared<uint64_t>(0); // the request the last expect-request matched

    console.Add(
        "backend", "backend requests [PATH] | fail PATH STATUS|timeout|reply JSON | get KEY | set KEY VALUE",
        "the embedded backend: what it received, the next failure of PATH, its state",
        [&client](const std::vector<std::string>& a, const std::string& rest) {
            Backend* backend = client.backend();
            if (!backend)
                return Fail("the backend does not run in this process (--services hosted or --backend-url)");
            if (a.empty()) return Fail("backend wants requests, fail, get or set (type help)");
            if (a[0] == "requests" && a.size() <= 2) {
                // The list is read after transfers under way have had their chance to arrive, so a
                // script need not wait by itself.
                LetTransfersArrive(client, [] { return false; });
                std::string out;
                for (auto& r : backend->Requests(a.size() == 2 ? a[1] : ""))
                    out += fmt::format("#{} {}\n", r.sequence, r.query.Line());
                return CommandResult{true, out.empty() ? "(no requests)" : out};
            }
            if (a[0] == "fail" && a.size() >= 3) {
                if (a[2] == "timeout") {
                    backend->FailNext(a[1], devserver::FailMode::Timeout);
                } else if (a[2] == "reply") {
                    // The body is taken from the raw line after three words (fail, PATH, reply),
                    // because the split arguments would not keep the JSON's quotes and spaces. It
                    // is staged with status 200.
                    backend->FailNext(a[1], devserver::FailMode::Reply, 200, After(rest, 3));
                } else {
                    // Stays 0 when stoi throws, so text that is no number falls into the range
                    // check below and gets the same message.
                    int status = 0;
                    try {
                        status = std::stoi(a[2]);
                    } catch (...) {
                    }
                    if (status < 100 || status > 599 || a.size() != 3)
                        return Fail("backend fail wants an HTTP status (100-599), timeout or reply JSON");
                    backend->FailNext(a[1], devserver::FailMode::Status, status);
                }
                return CommandResult{true, ""};
            }
            // Exceptions thrown while reading or setting a key become the command's error text
            // instead of leaving the handler.
            try {
                if (a[0] == "get" && a.size() == 2) return CommandResult{true, backend->Get(a[1])};
                if (a[0] == "set" && a.size() >= 3) {
                    backend->Set(a[1], After(rest, 2));
                    client.Settle();
                    return CommandResult{true, ""};
                }
            } catch (const std::exception& e) {
                return Fail(e.what());
            }
            return Fail("usage: backend requests [PATH] | fail PATH STATUS|timeout|reply JSON | get KEY | "
                        "set KEY VALUE");
        });

    console.Add("expect-backend", "expect-backend KEY TEXT",
                "fail unless the backend's value of KEY contains TEXT",
                [&client](const std::vector<std::string>& a, const std::string& rest) {
                    Backend* backend = client.backend();
                    if (!backend) return Fail("the backend does not run in this process");
                    if (a.size() < 2) return Fail("usage: expect-backend KEY TEXT");
                    // Everything after KEY is the wanted text, so it may contain spaces; quotes
                    // around it are removed.
                    std::string want = Unquote(After(rest, 1)), value;
                    try {
                        value = backend->Get(a[0]);
                    } catch (const std::exception& e) {
                        return Fail(e.what());
                    }
                    // A substring is enough: expecting 1 is also met by a value of 10.
                    if (value.find(want) != std::string::npos) return CommandResult{true, ""};
                    return FailedExpectation(a[0] + " is " + value + ", which does not hold " + want);
                });

    console.Add("expect-request", "expect-request PATH [TEXT]",
                "fail unless a request to PATH after the one the last expect-request matched contains TEXT",
                [&client, cursor](const std::vector<std::string>& a, const std::string& rest) {
                    Backend* backend = client.backend();
                    if (!backend) return Fail("the backend does not run in this process");
                    if (a.empty())
                        return Fail("expect-request wants a path, e.g. expect-request /api/checkin");
                    std::string want = Unquote(After(rest, 1));
                    std::optional<devserver::ReceivedRequest> hit;
                    // Takes the first request past the cursor that holds the text and copies it
                    // into `hit`, which outlives the list it came from. Without TEXT, `want` is
                    // empty and any later request to the path will do.
                    auto find = [&] {
                        for (auto& r : backend->Requests(a[0]))
                            if (r.sequence > *cursor && r.query.Line().find(want) != std::string::npos) {
                                hit = r;
                                return true;
                            }
                        return false;
                    };
                    // Looks before waiting, so a request that has already arrived is matched
                    // without running frames. `find` then serves as the stop condition, and a last
                    // look covers a wait that ended because no transfer was active.
                    if (!find()) {
                        LetTransfersArrive(client, find);
                        if (!hit) find();
                    }
                    // Moving the cursor to the match makes successive expectations follow the
                    // order of the requests: once #4 has matched, #3 can no longer meet a later
                    // one. A failed expectation leaves the cursor alone.
                    if (hit) {
                        *cursor = hit->sequence;
                        return CommandResult{true, hit->query.Line()};
                    }
                    // Lists the path's requests from before the cursor as well; their numbers show
                    // whether the wanted one was there but already passed.
                    std::string seen;
                    for (auto& r : backend->Requests(a[0]))
                        seen += fmt::format("\n  #{} {}", r.sequence, r.query.Line());
                    return FailedExpectation("no request to " + a[0] +
                                             " since the last expect-request contains: " + want +
                                             (seen.empty() ? "\n  (none to that path at all)" : seen));
                });

    console.Add("expect-no-request", "expect-no-request PATH",
                "fail if a request to PATH arrived after the one the last expect-request matched",
                [&client, cursor](const std::vector<std::string>& a, const std::string&) {
                    Backend* backend = client.backend();
                    if (!backend) return Fail("the backend does not run in this process");
                    if (a.size() != 1) return Fail("expect-no-request wants a path");
                    // Absence can be judged only after pending transfers have had time to land;
                    // otherwise a request still on its way would be missed.
                    LetTransfersArrive(client, [] { return false; });
                    // The cursor is read but not moved, so this check does not affect what the
                    // next expect-request can match.
                    for (auto& r : backend->Requests(a[0]))
                        if (r.sequence > *cursor)
                            return FailedExpectation(
                                fmt::format("the backend received #{} {}", r.sequence, r.query.Line()));
                    return CommandResult{true, ""};
                });

    console.Add(
        "clock", "clock [+DURATION | set ISO]",
        "show or move the wall clock of the client and the backend (+1d, +2h30m, -90s), no frames run",
        [&client](const std::vector<std::string>& a, const std::string&) {
            auto now = engine::WallClock::NowUtc();
            if (a.empty()) return CommandResult{true, IsoUtc(now)};
            std::chrono::system_clock::time_point to;
            if (a.size() == 2 && a[0] == "set") {
                auto parsed = engine::WallClock::ParseInstant(a[1]);
                if (!parsed) return Fail("clock set wants an ISO 8601 time such as 2026-03-02T12:00:00Z");
                to = *parsed;
            } else if (auto shift = a.size() == 1 ? ParseDuration(a[0]) : std::nullopt) {
                // The shift is signed and counts from the present wall clock: -90s at 12:00:00
                // gives 11:58:30.
                to = now + std::chrono::milliseconds(*shift);
            } else {
                return Fail("clock wants +DURATION (e.g. +1d, +2h30m, -90s) or set ISO");
            }
            client.MoveClock(to);
            return CommandResult{true, IsoUtc(to)};
        });
}

const bool registered = Client::RegisterCommands(AddBackendCommands);

} // namespace
} // namespace mirel::app
