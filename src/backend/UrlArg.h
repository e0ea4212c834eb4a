#pragma once
// One URL argument in its default text form: enums declared with MIREL_ENUM_NAMES travel as their
// member name (a Pix key kind as "PhoneNumber", never 2); everything else as the formatter takes it.
#include "engine/text/Format.h"
#include "src/backend/JsonReader.h"

#include <string>

namespace Kovalto::Networking {

template <class A>
engine::FormatArg UrlArg(const A& value) {
    if constexpr (NamedEnum<A>) return engine::EnumName{std::string(EnumToString(value))};
    else return engine::FormatArg(value);
}

} // namespace Kovalto::Networking
