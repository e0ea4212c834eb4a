/*
 * Fans each log entry out to an optional console logger, an optional file logger and any
 * registered sinks. The shorthand calls all end in Write, which copies the current targets out of
 * one shared, mutex-guarded state and then delivers without the lock. The calls that add, remove
 * or switch targets change that state under the same lock. LogCapture is itself just a sink,
 * registered for as long as the object lives.
 */
#include "engine/Log.h"

#include <map>
#include <memory>
#include <mutex>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex; // worker threads (web transfers, services) may log too
    // Keyed by rising id, so sinks are called in the order they were added.
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
};

// Built on first use, so logging already works during static initialisation.
LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    case LogLevel::Exception: return spdlog::level::critical;
    }
    return spdlog::level::info;
}

} // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    LogEntry entry{level, std::string(message)};
    std::vector<Sink> sinks;
    std::shared_ptr<spdlog::logger> console, file;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
        console = s.console;
        file = s.file;
    }
    // The message goes in as an argument, not as the format string, so braces in it are printed
    // literally. The local shared_ptr keeps the logger alive if another thread switches it off
    // meanwhile.
    if (console) console->log(ToSpd(level), "{}", entry.message);
    if (file) file->log(ToSpd(level), "{}", entry.message);
    // Sinks are called without the lock held, so a sink may log or remove itself.
    for (auto& sink : sinks) sink(entry);
}

void Log::Info(std::string_view m) { Write(LogLevel::Info, m); }
void Log::Warning(std::string_view m) { Write(LogLevel::Warning, m); }
void Log::Error(std::string_view m) { Write(LogLevel::Error, m); }
void Log::Exception(std::string_view m) { Write(LogLevel::Exception, m); }
void Log::Exception(const std::exception& e) { Write(LogLevel::Exception, e.what()); }

void Log::Exception(std::exception_ptr e) {
    try {
        // Rethrowing is how the stored exception's text is reached; a null pointer logs nothing.
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Exception(ex);
    } catch (...) {
        Exception(std::string_view("unknown exception"));
    }
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Ids are not reused, so removing one a second time does nothing.
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::SetConsole(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!enabled) {
        s.console.reset();
        return;
    }
    // Enabling twice keeps the existing logger.
    if (!s.console) {
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        s.console = std::make_shared<spdlog::logger>("mirel", sink);
        s.console->set_pattern("[%l] %v");
        s.console->set_level(spdlog::level::trace);
    }
}

void Log::SetFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (path.empty()) {
        s.file.reset();
        return;
    }
    // Opening the file can throw; the previous file logger then stays in place, since it is
    // replaced only afterwards.
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path);
    s.file = std::make_shared<spdlog::logger>("mirel-file", sink);
    s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    s.file->set_level(spdlog::level::trace);
    // Info is the lowest level ToSpd yields, so every entry is flushed as it is written.
    s.file->flush_on(spdlog::level::info);
}

LogCapture::LogCapture() {
    // The sink holds this object's address, which is why LogCapture cannot be copied and must
    // unregister when destroyed.
    _sink = Log::AddSink([this](const LogEntry& e) { _entries.push_back(e); });
}

LogCapture::~LogCapture() { Log::RemoveSink(_sink); }

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& e : _entries) n += e.level == level;
    return n;
}

int LogCapture::Count(LogLevel level, std::string_view contains) const {
    int n = 0;
    // An empty search text matches every entry of the level.
    for (auto& e : _entries) n += e.level == level && e.message.find(contains) != std::string::npos;
    return n;
}

bool LogCapture::Contains(std::string_view text) const {
    for (auto& e : _entries)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return Count(level, text) > 0;
}

} // namespace engine
