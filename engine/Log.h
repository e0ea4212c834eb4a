#pragma once
// The engine's log: three levels plus exceptions, fanned out to sinks (console, file, test captures).
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(std::string_view message);
    static void Exception(const std::exception& e);
    static void Exception(std::exception_ptr e);
    static void Write(LogLevel level, std::string_view message);

    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Console output (stderr) through spdlog; on by default in the app, off in tests.
    static void SetConsole(bool enabled);
    static void SetFile(const std::string& path);
    static const char* LevelName(LogLevel level);
};

// Records every entry written while it lives; tests assert on it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return _entries; }
    int Count(LogLevel level) const;
    int Count(LogLevel level, std::string_view contains) const;
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    void Clear() { _entries.clear(); }

private:
    std::vector<LogEntry> _entries;
    int _sink;
};

} // namespace engine
