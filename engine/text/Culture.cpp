/*
 * Builds the two culture objects and tracks which one is current. CultureTables makes each on the
 * first call of its accessor, and the same object is handed out by reference from then on, which
 * matters because cultures compare by address. The current culture is an atomic pointer in which
 * null stands for pt-BR, so a reset just clears it.
 */
#include "engine/text/Culture.h"

#include "engine/Reset.h"

#include <atomic>

namespace engine {

// Culture befriends this struct because its default constructor is private. Fields not assigned
// below, such as the signs and the date separators, keep the defaults of the class.
struct CultureTables {
    static Culture MakeInvariant() {
        Culture c;
        c._name = "";
        c.decimalSeparator = ".";
        c.groupSeparator = ",";
        c.currencySymbol = "\xC2\xA4"; // the generic currency sign
        c.currencyPositivePattern = 0;
        c.currencyNegativePattern = 0;
        c.percentPositivePattern = 0;
        c.percentNegativePattern = 0;
        c.shortDatePattern = "MM/dd/yyyy";
        c.longDatePattern = "dddd, dd MMMM yyyy";
        c.shortTimePattern = "HH:mm";
        c.longTimePattern = "HH:mm:ss";
        c.monthDayPattern = "MMMM dd";
        c.yearMonthPattern = "yyyy MMMM";
        c.amDesignator = "AM";
        c.pmDesignator = "PM";
        c.dayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
        c.abbreviatedDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        c.monthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
        c.abbreviatedMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        return c;
    }

    static Culture MakePtBR() {
        Culture c;
        c._name = "pt-BR";
        c.decimalSeparator = ",";
        c.groupSeparator = ".";
        c.currencySymbol = "R$";
        c.currencyPositivePattern = 2; // "R$ n", with a plain space
        c.currencyNegativePattern = 9; // "-R$ n"
        c.percentPositivePattern = 1;  // "n%"
        c.percentNegativePattern = 1;  // "-n%"
        c.nanSymbol = "NaN";
        c.positiveInfinitySymbol = "+Infinito";
        c.negativeInfinitySymbol = "-Infinito";
        // The order of d and M here also tells ParseCultureDate to read the day first.
        c.shortDatePattern = "dd/MM/yyyy";
        // The quotes keep " de " literal; unquoted, its d would be replaced by the day number.
        c.longDatePattern = "dddd, d' de 'MMMM' de 'yyyy";
        c.shortTimePattern = "HH:mm";
        c.longTimePattern = "HH:mm:ss";
        c.monthDayPattern = "d' de 'MMMM";
        c.yearMonthPattern = "MMMM' de 'yyyy";
        c.amDesignator = "AM";
        c.pmDesignator = "PM";
        // Some literals are split after a byte escape because \x takes in every hex digit that
        // follows, and the next letter, a or b, would be read as one.
        c.dayNames = {"domingo",
                      "segunda-feira",
                      "ter\xC3\xA7"
                      "a-feira",
                      "quarta-feira",
                      "quinta-feira",
                      "sexta-feira",
                      "s\xC3\xA1"
                      "bado"};
        c.abbreviatedDayNames = {"dom",
                                 "seg",
                                 "ter",
                                 "qua",
                                 "qui",
                                 "sex",
                                 "s\xC3\xA1"
                                 "b"};
        c.monthNames = {"janeiro", "fevereiro", "mar\xC3\xA7o", "abril",   "maio",     "junho",
                        "julho",   "agosto",    "setembro",     "outubro", "novembro", "dezembro"};
        c.abbreviatedMonthNames = {"jan", "fev", "mar", "abr", "mai", "jun",
                                   "jul", "ago", "set", "out", "nov", "dez"};
        return c;
    }
};

namespace {

// Read from any thread that formats; set on the main thread.
std::atomic<const Culture*>& CurrentSlot() {
    static std::atomic<const Culture*> current{nullptr};
    return current;
}

} // namespace

const Culture& Culture::Invariant() {
    static const Culture c = CultureTables::MakeInvariant();
    return c;
}

const Culture& Culture::PtBR() {
    static const Culture c = CultureTables::MakePtBR();
    return c;
}

const Culture& Culture::Current() {
    // The acquire load pairs with the release store in SetCurrent, so a formatting thread sees a
    // fully built culture.
    const Culture* c = CurrentSlot().load(std::memory_order_acquire);
    return c ? *c : PtBR();
}

void Culture::SetCurrent(const Culture& culture) {
    // The hook is added just when the slot is empty, so repeated changes do not pile up hooks. The
    // slot keeps the address, so the culture must outlive its use as the current one.
    if (!CurrentSlot().load()) ResetHooks::Add([] { CurrentSlot().store(nullptr); });
    CurrentSlot().store(&culture, std::memory_order_release);
}

const Culture* Culture::Find(std::string_view name) {
    if (name.empty() || name == "iv" || name == "invariant") return &Invariant();
    // Spellings are compared exactly: "pt-br" is found, "PT-BR" gives nullptr.
    if (name == "pt-BR" || name == "pt_BR" || name == "pt-br") return &PtBR();
    return nullptr;
}

} // namespace engine
