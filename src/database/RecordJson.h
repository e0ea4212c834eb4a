#pragma once
// Reading and writing stored records field by field. A missing or null member keeps the field's
// default; a member of the wrong type, or a number its field cannot hold, raises
// nlohmann::json::exception, so a record that does not parse is told apart from one that is missing.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace Kovalto::DataBase::RecordJson {

// Whether a JSON value is a whole number that T holds (1e300, 2.5 and 2^31 are not ints).
template <class T> bool IsWholeIn(const nlohmann::json& v) {
    using Limits = std::numeric_limits<T>;
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(Limits::max());
    if (v.is_number_integer()) {
        const int64_t x = v.get<int64_t>();
        if constexpr (std::is_signed_v<T>)
            return x >= Limits::min() && x <= Limits::max();
        else
            return x >= 0 && static_cast<uint64_t>(x) <= Limits::max();
    }
    if (!v.is_number_float()) return false;
    const double d = v.get<double>();
    const double bound = std::ldexp(1.0, Limits::digits); // one past the largest value
    return std::isfinite(d) && std::trunc(d) == d && d < bound && d >= (std::is_signed_v<T> ? -bound : 0.0);
}

template <class T> void Read(const nlohmann::json& j, const char* key, T& field) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean())
            throw nlohmann::json::type_error::create(302, std::string(key) + " is not a boolean", &*it);
    } else if constexpr (std::is_integral_v<T>) {
        if (!it->is_number())
            throw nlohmann::json::type_error::create(302, std::string(key) + " is not a number", &*it);
        // A fraction is cut toward zero, as it always was; a number beyond the field's range
        // cannot be narrowed at all.
        const bool fits = it->is_number_float() ? IsWholeIn<T>(nlohmann::json(std::trunc(it->get<double>())))
                                                : IsWholeIn<T>(*it);
        if (!fits)
            throw nlohmann::json::out_of_range::create(406, std::string(key) + " is out of range: " + it->dump(),
                                                       &*it);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string())
            throw nlohmann::json::type_error::create(302, std::string(key) + " is not a string", &*it);
    }
    field = it->get<T>();
}

inline void Read(const nlohmann::json& j, const char* key, std::optional<std::string>& field) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_string())
        throw nlohmann::json::type_error::create(302, std::string(key) + " is not a string", &*it);
    field = it->get<std::string>();
}

// Untyped timestamp fields: whatever the node holds.
inline void ReadAny(const nlohmann::json& j, const char* key, nlohmann::json& field) {
    auto it = j.find(key);
    if (it != j.end()) field = *it;
}

inline nlohmann::json Value(const std::optional<std::string>& s) {
    return s ? nlohmann::json(*s) : nlohmann::json(nullptr);
}

inline void RequireObject(const nlohmann::json& j, const char* type) {
    if (!j.is_object())
        throw nlohmann::json::type_error::create(302, std::string(type) + " record is not an object", &j);
}

} // namespace Kovalto::DataBase::RecordJson
