#pragma once
// The conventions numbers and dates are written and read with. Two exist: the invariant culture and
// "pt-BR", the players' culture. Texts follow what the original .NET runtime printed for them.
#include <array>
#include <string>
#include <string_view>

namespace engine {

class Culture {
public:
    static const Culture& Invariant();
    static const Culture& PtBR();
    // Process-wide current culture; pt-BR until changed, and again after Engine::Reset().
    static const Culture& Current();
    static void SetCurrent(const Culture& culture);
    // "pt-BR" or "" (invariant); nullptr when the name is unknown.
    static const Culture* Find(std::string_view name);

    const std::string& name() const { return _name; }
    bool operator==(const Culture& other) const { return this == &other; }

    // Numbers.
    std::string decimalSeparator;
    std::string groupSeparator;
    std::string negativeSign = "-";
    std::string positiveSign = "+";
    std::string percentSymbol = "%";
    std::string perMilleSymbol = "\xE2\x80\xB0";
    std::string currencySymbol;
    int currencyPositivePattern = 0; // .NET numbering: 0 "$n", 1 "n$", 2 "$ n", 3 "n $"
    int currencyNegativePattern = 0; // 0 "($n)", 1 "-$n", ..., 9 "-$ n", ...
    int currencyDecimalDigits = 2;
    int numberDecimalDigits = 2;
    int percentDecimalDigits = 2;
    int percentPositivePattern = 0; // 0 "n %", 1 "n%", 2 "%n", 3 "% n"
    int percentNegativePattern = 0; // 0 "-n %", 1 "-n%", 2 "-%n", ...
    std::string nanSymbol = "NaN";
    std::string positiveInfinitySymbol = "Infinity";
    std::string negativeInfinitySymbol = "-Infinity";

    // Dates.
    std::string dateSeparator = "/";
    std::string timeSeparator = ":";
    std::string shortDatePattern;
    std::string longDatePattern;
    std::string shortTimePattern;
    std::string longTimePattern;
    std::string monthDayPattern;
    std::string yearMonthPattern;
    std::string amDesignator;
    std::string pmDesignator;
    std::array<std::string, 7> dayNames; // Sunday first
    std::array<std::string, 7> abbreviatedDayNames;
    std::array<std::string, 12> monthNames;
    std::array<std::string, 12> abbreviatedMonthNames;

private:
    friend struct CultureTables;
    Culture() = default;
    std::string _name;
};

} // namespace engine
