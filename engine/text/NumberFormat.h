#pragma once
// Numbers to text and back, by culture, as the .NET runtime printed them: standard formats
// C D E F G N P R X with an optional precision (0-99), custom patterns ("0", "#,##0.00", "0:00",
// "0%", sections ";", quoted literals). A bad format throws FormatError.
#include "engine/text/Culture.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// "True" / "False", as the runtime wrote booleans (and not "1" through integer promotion).
std::string ToString(bool value);
std::string ToString(int32_t value, std::string_view format = {},
                     const Culture& culture = Culture::Current());
std::string ToString(int64_t value, std::string_view format = {},
                     const Culture& culture = Culture::Current());
std::string ToString(uint32_t value, std::string_view format = {},
                     const Culture& culture = Culture::Current());
std::string ToString(uint64_t value, std::string_view format = {},
                     const Culture& culture = Culture::Current());
// Default text: 15 significant digits for a double, 7 for a float ("G").
std::string ToString(double value, std::string_view format = {}, const Culture& culture = Culture::Current());
std::string ToString(float value, std::string_view format = {}, const Culture& culture = Culture::Current());

// Appending forms, for callers that build a text piece by piece.
void AppendNumber(std::string& out, int32_t value, std::string_view format, const Culture& culture);
void AppendNumber(std::string& out, uint32_t value, std::string_view format, const Culture& culture);
void AppendNumber(std::string& out, int64_t value, std::string_view format, const Culture& culture);
void AppendNumber(std::string& out, uint64_t value, std::string_view format, const Culture& culture);
void AppendNumber(std::string& out, double value, std::string_view format, const Culture& culture);
void AppendNumber(std::string& out, float value, std::string_view format, const Culture& culture);

// Parsing accepts surrounding white space, a leading sign, the culture's group separators in the
// integer part, its decimal separator, an exponent and trailing NUL characters (or exactly the
// culture's NaN/infinity symbols). A zero comes out as +0. Returns false on anything else, leaving
// out unchanged.
bool TryParseDouble(std::string_view text, const Culture& culture, double& out);
bool TryParseFloat(std::string_view text, const Culture& culture, float& out);
// Surrounding white space and a leading sign, decimal digits; false on overflow.
bool TryParseInt(std::string_view text, int64_t& out);
bool TryParseInt32(std::string_view text, int32_t& out);

} // namespace engine
