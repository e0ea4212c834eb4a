#pragma once
// Reads backend replies into records by field name, the way the backend's JSON library writes them:
// absent or null members keep the field's default, unknown members are ignored, a member of the
// wrong type is an error naming the member. Enums travel as numbers unless declared to travel by
// member name (MIREL_ENUM_NAMES), which then also accept their number.
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Kovalto::Networking {

class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Declares the member names of an enum numbered 0, 1, 2, ... for by-name travel.
#define MIREL_ENUM_NAMES(Enum, ...)                                                               \
    inline std::span<const std::string_view> EnumMemberNames(Enum) {                              \
        static constexpr std::string_view names[] = {__VA_ARGS__};                                \
        return names;                                                                             \
    }

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { EnumMemberNames(e); };

template <NamedEnum E>
std::string_view EnumToString(E value) {
    auto names = EnumMemberNames(E{});
    auto i = static_cast<size_t>(value);
    return i < names.size() ? names[i] : std::string_view{};
}

namespace json_detail {

[[noreturn]] inline void Fail(std::string_view key, std::string_view expected, const nlohmann::json& got) {
    throw JsonReadError("Error converting value " + got.dump().substr(0, 64) + " to type '" + std::string(expected) +
                        "'. Path '" + std::string(key) + "'.");
}

template <class T>
struct Reader;

template <class T>
void ReadValue(const nlohmann::json& j, std::string_view key, T& out) {
    Reader<T>::Read(j, key, out);
}

template <>
struct Reader<bool> {
    static void Read(const nlohmann::json& j, std::string_view key, bool& out) {
        if (!j.is_boolean()) Fail(key, "Boolean", j);
        out = j.get<bool>();
    }
};

template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
struct Reader<I> {
    static void Read(const nlohmann::json& j, std::string_view key, I& out) {
        if (j.is_number_integer()) {
            if (j.is_number_unsigned()) {
                auto v = j.get<uint64_t>();
                if (v > static_cast<uint64_t>(std::numeric_limits<I>::max())) Fail(key, "Int32", j);
                out = static_cast<I>(v);
            } else {
                auto v = j.get<int64_t>();
                if (v < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
                    v > static_cast<int64_t>(std::numeric_limits<I>::max()))
                    Fail(key, "Int32", j);
                out = static_cast<I>(v);
            }
            return;
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            // Range first: converting a double the integer cannot hold is undefined.
            if (!(d >= static_cast<double>(std::numeric_limits<I>::min()) &&
                  d < std::ldexp(1.0, std::numeric_limits<I>::digits)) ||
                d != std::trunc(d))
                Fail(key, "Int32", j);
            out = static_cast<I>(d);
            return;
        }
        Fail(key, "Int32", j);
    }
};

template <class F>
    requires std::is_floating_point_v<F>
struct Reader<F> {
    static void Read(const nlohmann::json& j, std::string_view key, F& out) {
        const char* type = std::is_same_v<F, float> ? "Single" : "Double";
        if (!j.is_number()) Fail(key, type, j);
        double d = j.get<double>();
        // A double beyond the field's range has no value there (and converting it is undefined).
        if (std::abs(d) > static_cast<double>(std::numeric_limits<F>::max())) Fail(key, type, j);
        out = static_cast<F>(d);
    }
};

template <>
struct Reader<std::string> {
    static void Read(const nlohmann::json& j, std::string_view key, std::string& out) {
        if (j.is_string()) out = j.get<std::string>();
        else if (j.is_number() || j.is_boolean()) out = j.dump(); // the reader turns primitives into text
        else Fail(key, "String", j);
    }
};

template <>
struct Reader<nlohmann::json> {
    static void Read(const nlohmann::json& j, std::string_view, nlohmann::json& out) { out = j; }
};

template <class T>
struct Reader<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::string_view key, std::vector<T>& out) {
        if (!j.is_array()) Fail(key, "List", j);
        out.clear();
        out.reserve(j.size());
        size_t i = 0;
        for (auto& item : j) {
            T value{};
            if (!item.is_null()) ReadValue(item, std::string(key) + "[" + std::to_string(i) + "]", value);
            out.push_back(std::move(value));
            ++i;
        }
    }
};

template <class T>
struct Reader<std::map<std::string, T>> {
    static void Read(const nlohmann::json& j, std::string_view key, std::map<std::string, T>& out) {
        if (!j.is_object()) Fail(key, "Dictionary", j);
        out.clear();
        for (auto& [k, v] : j.items()) {
            T value{};
            if (!v.is_null()) ReadValue(v, std::string(key) + "." + k, value);
            out.emplace(k, std::move(value));
        }
    }
};

template <class E>
    requires std::is_enum_v<E>
struct Reader<E> {
    static void Read(const nlohmann::json& j, std::string_view key, E& out) {
        using U = std::underlying_type_t<E>;
        if constexpr (NamedEnum<E>) {
            if (j.is_string()) {
                auto text = j.get<std::string>();
                auto names = EnumMemberNames(E{});
                for (size_t i = 0; i < names.size(); ++i) {
                    if (names[i].size() != text.size()) continue;
                    bool same = true;
                    for (size_t c = 0; c < text.size() && same; ++c)
                        same = std::tolower(static_cast<unsigned char>(text[c])) ==
                               std::tolower(static_cast<unsigned char>(names[i][c]));
                    if (same) {
                        out = static_cast<E>(i);
                        return;
                    }
                }
                Fail(key, "enum", j);
            }
        }
        U number{};
        Reader<U>::Read(j, key, number);
        out = static_cast<E>(number);
    }
};

} // namespace json_detail

// Records: any type with a `void Read(const JsonObject&)` member.
class JsonObject;

namespace json_detail {
template <class T>
concept Record = requires(T t, const JsonObject& o) { t.Read(o); };

} // namespace json_detail

// The object a record reads its fields from.
class JsonObject {
public:
    explicit JsonObject(const nlohmann::json& j, std::string path = {}) : _j(j), _path(std::move(path)) {}
    template <class T>
    void Field(const char* key, T& out) const {
        auto it = _j.find(key);
        if (it == _j.end() || it->is_null()) return;
        json_detail::ReadValue(*it, _path.empty() ? std::string(key) : _path + "." + key, out);
    }

private:
    const nlohmann::json& _j;
    std::string _path;
};

namespace json_detail {
template <Record T>
struct Reader<T> {
    static void Read(const nlohmann::json& j, std::string_view key, T& out) {
        if (!j.is_object()) Fail(key, "object", j);
        out.Read(JsonObject(j, std::string(key)));
    }
};
} // namespace json_detail

class JsonReader {
public:
    // The record in `text`; nullopt for a body of "null". Invalid JSON or a member of the wrong
    // type throws with the parser's message.
    template <class T>
    static std::optional<T> Parse(std::string_view text) {
        nlohmann::json j = ParseText(text);
        if (j.is_null()) return std::nullopt;
        T value{};
        json_detail::ReadValue(j, "", value);
        return value;
    }
    static nlohmann::json ParseText(std::string_view text); // throws nlohmann::json::parse_error
};

} // namespace Kovalto::Networking
