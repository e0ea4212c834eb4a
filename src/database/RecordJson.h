#pragma once
// Reading and writing stored records field by field. A missing or null member keeps the field's
// default; a member of the wrong type raises nlohmann::json::exception, so a record that does not
// parse is told apart from one that is missing.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace Kovalto::DataBase::RecordJson {

template <class T> void Read(const nlohmann::json& j, const char* key, T& field) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean())
            throw nlohmann::json::type_error::create(302, std::string(key) + " is not a boolean", &*it);
    } else if constexpr (std::is_integral_v<T>) {
        if (!it->is_number())
            throw nlohmann::json::type_error::create(302, std::string(key) + " is not a number", &*it);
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
