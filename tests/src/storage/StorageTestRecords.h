/*
 * Supplies two records with JSON conversions and an enum with a name table for the typed
 * preference helpers. The full type names given here become part of the stored keys: FormRecord
 * carries its own as a member, and Outer::Nested gets one from the macro after the namespace.
 */
#pragma once
// Small records standing in for the saved forms, and helpers shared by the storage tests.
#include "src/storage/TypeNames.h"

#include <nlohmann/json.hpp>

#include <string>

namespace storage_test {

enum class Gender { Female = 0, Male = 1 };

// Writes itself in declaration order, as the records of the saved forms do.
struct FormRecord {
    static constexpr std::string_view fullTypeName = "Kovalto.PixUser";
    std::string name;
    std::string email;
    Gender gender = Gender::Female;
    int attempts = 3;
};

// A template, so it also accepts an ordered JSON type that keeps the members in the order listed;
// plain nlohmann::json sorts them by key.
template <class J> void to_json(J& j, const FormRecord& r) {
    j = J{{"name", r.name},
          {"email", r.email},
          {"gender", static_cast<int>(r.gender)},
          {"attempts", r.attempts}};
}

// Assigns only the members found, so {"name":"Bia"} leaves attempts at 3.
inline void from_json(const nlohmann::json& j, FormRecord& r) {
    if (auto it = j.find("name"); it != j.end()) r.name = it->get<std::string>();
    if (auto it = j.find("email"); it != j.end()) r.email = it->get<std::string>();
    if (auto it = j.find("gender"); it != j.end()) r.gender = static_cast<Gender>(it->get<int>());
    if (auto it = j.find("attempts"); it != j.end()) r.attempts = it->get<int>();
}

inline bool operator==(const FormRecord& a, const FormRecord& b) {
    return a.name == b.name && a.email == b.email && a.gender == b.gender && a.attempts == b.attempts;
}

// A nested record named from outside, written only as nlohmann::json.
struct Outer {
    struct Nested {
        int multiplicationFactor = 1;
        float timeDuration = 0;
    };
};

inline void to_json(nlohmann::json& j, const Outer::Nested& n) {
    j = {{"multiplicationFactor", n.multiplicationFactor}, {"timeDuration", n.timeDuration}};
}
// The fallbacks 1 and 0 repeat the struct's initializers and have to change together with them.
inline void from_json(const nlohmann::json& j, Outer::Nested& n) {
    n.multiplicationFactor = j.value("multiplicationFactor", 1);
    n.timeDuration = j.value("timeDuration", 0.0f);
}

} // namespace storage_test

MIREL_FULL_TYPE_NAME(storage_test::Outer::Nested,
                     "Kovalto.MultiplierPointsPushNotificationEvent+MultiplierPointsData");

// The span refers to the static array above it, so it stays valid for the whole run.
template <> struct Kovalto::Core::Extensions::EnumNames<storage_test::Gender> {
    static constexpr EnumMember<storage_test::Gender> list[] = {{"Female", storage_test::Gender::Female},
                                                                {"Male", storage_test::Gender::Male}};
    static constexpr std::span<const EnumMember<storage_test::Gender>> members = list;
};
