#pragma once
// Composite formatting with .NET's grammar: "{index[,alignment][:format]}", "{{" and "}}".
// Templates come from data (URL tables, language files, remote parameters), so a malformed template,
// a missing argument or a format an argument cannot take is an error value, never an exception, and
// the output is bounded (MaxFormatOutput).
#include "engine/text/Culture.h"
#include "engine/text/DateTime.h"
#include "engine/text/TimeSpan.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

// An enum passed by member name (the runtime printed enum members by name).
struct EnumName {
    std::string name;
};

// One argument of a composite format. Built implicitly from the kinds the system passes.
class FormatArg {
public:
    using Value = std::variant<std::monostate, bool, int32_t, int64_t, uint32_t, uint64_t, float, double,
                               std::string, EnumName, DateTime, TimeSpan>;

    FormatArg() = default;
    FormatArg(std::monostate) {}
    FormatArg(std::nullopt_t) {}
    FormatArg(bool v) : _value(v) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T v) {
        if constexpr (std::is_signed_v<T>) {
            if constexpr (sizeof(T) <= 4)
                _value = static_cast<int32_t>(v);
            else
                _value = static_cast<int64_t>(v);
        } else {
            if constexpr (sizeof(T) <= 4)
                _value = static_cast<uint32_t>(v);
            else
                _value = static_cast<uint64_t>(v);
        }
    }
    FormatArg(char c) : _value(std::string(1, c)) {}
    FormatArg(float v) : _value(v) {}
    FormatArg(double v) : _value(v) {}
    FormatArg(long double v) : _value(static_cast<double>(v)) {}
    FormatArg(const char* s) {
        if (s) _value = std::string(s);
    }
    FormatArg(char* s) : FormatArg(static_cast<const char*>(s)) {}
    FormatArg(std::nullptr_t) {}
    // Pointers would silently print as a bool, and enums have no text of their own here.
    template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char>) FormatArg(T*) {
        static_assert(sizeof(T) == 0, "a pointer is not a format argument: pass the value it points to");
    }
    template <class E>
    requires std::is_enum_v<E> FormatArg(E) {
        static_assert(sizeof(E) == 0, "pass an enum by member name: EnumName{\"Member\"}");
    }
    FormatArg(std::string s) : _value(std::move(s)) {}
    FormatArg(std::string_view s) : _value(std::string(s)) {}
    FormatArg(EnumName e) : _value(std::move(e)) {}
    FormatArg(const DateTime& d) : _value(d) {}
    FormatArg(const TimeSpan& t) : _value(t) {}
    template <class T> FormatArg(const std::optional<T>& v) {
        if (v) *this = FormatArg(*v);
    }

    const Value& value() const { return _value; }
    bool absent() const { return std::holds_alternative<std::monostate>(_value); }

    // Appends this argument's text for one format item (without alignment). Throws FormatError.
    void AppendTo(std::string& out, std::string_view format, const Culture& culture) const;

private:
    Value _value;
};

struct FormatResult {
    bool ok = false;
    std::string text;
    std::string error;
    explicit operator bool() const { return ok; }
    // The text, or the given fallback when formatting failed.
    const std::string& value_or(const std::string& fallback) const { return ok ? text : fallback; }
};

// Largest text a composite format may produce; longer output is an error.
inline constexpr std::size_t MaxFormatOutput = 1 << 20;

FormatResult FormatSpan(const Culture& culture, std::string_view templ, const FormatArg* args,
                        std::size_t count);

inline FormatResult FormatWith(const Culture& culture, std::string_view templ,
                               const std::vector<FormatArg>& args) {
    return FormatSpan(culture, templ, args.data(), args.size());
}

template <class... A> FormatResult FormatC(const Culture& culture, std::string_view templ, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return FormatSpan(culture, templ, nullptr, 0);
    } else {
        const std::array<FormatArg, sizeof...(A)> list{FormatArg(args)...};
        return FormatSpan(culture, templ, list.data(), list.size());
    }
}

template <class... A> FormatResult Format(std::string_view templ, const A&... args) {
    return FormatC(Culture::Current(), templ, args...);
}

} // namespace engine
