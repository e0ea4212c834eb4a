#pragma once
// What the preference layer needs to know about a type that C++ cannot tell it by itself: a record's
// full type name (namespace-qualified with ".", "+" before a nested class, e.g.
// "Kovalto.MultiplierPointsPushNotificationEvent+MultiplierPointsData"), and an enum's member names.
//
// A record names itself with `static constexpr std::string_view fullTypeName = "Kovalto.PixUser";`
// or, from outside, with MIREL_FULL_TYPE_NAME(Kovalto::PixUser, "Kovalto.PixUser") at global scope.
// An enum lists its members by specialising EnumNames (see CountryManager.h for an example).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Kovalto::Core::Extensions {

template <class T> struct FullTypeName {
    static_assert(
        requires { std::string_view(T::fullTypeName); },
        "give the record `static constexpr std::string_view fullTypeName = \"Namespace.Type\";` "
        "or declare MIREL_FULL_TYPE_NAME(Type, \"Namespace.Type\") at global scope");
    static constexpr std::string_view value = T::fullTypeName;
};

template <class E> struct EnumMember {
    std::string_view name;
    E value;
};

// Specialise with `static constexpr std::span<const EnumMember<E>> members = ...;`, in declaration order.
template <class E> struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    std::span<const EnumMember<E>>(EnumNames<E>::members);
};

// The member's name, or its number when the value is not a member.
template <NamedEnum E> std::string EnumToString(E value) {
    for (const auto& m : EnumNames<E>::members)
        if (m.value == value) return std::string(m.name);
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// A member's name (exact case), or the decimal number of a member; white space around is ignored.
template <NamedEnum E> std::optional<E> EnumTryParse(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    for (const auto& m : EnumNames<E>::members)
        if (m.name == text) return m.value;
    bool negative = text.front() == '-';
    if (negative || text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.size() > 18) return std::nullopt;
    int64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (negative) number = -number;
    for (const auto& m : EnumNames<E>::members)
        if (static_cast<int64_t>(m.value) == number) return m.value;
    return std::nullopt;
}

template <NamedEnum E> E EnumLowest() {
    auto members = std::span<const EnumMember<E>>(EnumNames<E>::members);
    E lowest = members.front().value;
    for (const auto& m : members)
        if (m.value < lowest) lowest = m.value;
    return lowest;
}

} // namespace Kovalto::Core::Extensions

#define MIREL_FULL_TYPE_NAME(Type, Name)                                                                     \
    template <> struct Kovalto::Core::Extensions::FullTypeName<Type> {                                       \
        static constexpr std::string_view value = Name;                                                      \
    }
