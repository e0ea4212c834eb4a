// Date and time texts as backends and players send them: the general parser, the exact patterns the
// system uses, and time spans. Parsers must refuse bad text without crashing, and what they accept
// must be a valid date that prints and reads back.
#include "engine/text/Text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const Culture& culture = (data[0] & 1) ? Culture::PtBR() : Culture::Invariant();
    std::string text;
    if ((data[0] & 2) && size >= 12) {
        // A date text of a known form with fields (valid or not) and one edit taken from the bytes,
        // so most inputs are near the forms the parsers accept.
        auto b = [&](size_t i) { return static_cast<int>(data[i]); };
        const int year = (b(2) << 8 | b(3)) % 10001, month = b(4) % 14, day = b(5) % 33;
        const int hour = b(6) % 26, minute = b(7) % 62, second = b(8) % 62;
        static constexpr const char* zones[] = {"",       "Z",    "+02:00", "-0300",          "+14:00",
                                                "-15:00", " GMT", ".5Z",    ".1234567-03:00", ".000000Z"};
        const char* zone = zones[b(9) % 10];
        char buf[96];
        switch (b(1) % 4) {
        case 0:
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d%c%02d:%02d:%02d%s", year, month, day,
                          b(10) & 1 ? 'T' : ' ', hour, minute, second, zone);
            break;
        case 1:
            std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", day, month, year, hour, minute,
                          second);
            break;
        case 2:
            std::snprintf(buf, sizeof buf, "Wed, %02d Mar %04d %02d:%02d:%02d GMT", day, year, hour, minute,
                          second);
            break;
        default:
            std::snprintf(buf, sizeof buf, "%02d-%02d-%02d %02d:%02d:%02d", year % 100, month, day, hour,
                          minute, second);
            break;
        }
        text = buf;
        const size_t at = static_cast<size_t>(b(11)) % (text.size() + 1);
        if (size > 12 && at < text.size()) {
            if (data[12] & 1)
                text.erase(at, 1);
            else
                text[at] = static_cast<char>(data[12]);
        }
    } else {
        text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    }
    for (auto parsed :
         {DateTime::Parse(text, culture), DateTime::Parse(text, culture, DateTimeStyles::AssumeUniversal),
          DateTime::ParseExact(text, "yy-MM-dd HH:mm:ss", Culture::Invariant()),
          DateTime::ParseExact(text, "dd-MM-yyyy HH:mm:ss", Culture::Invariant()),
          DateTime::ParseExact(text, "dd/MM/yyyy", culture)}) {
        if (!parsed) continue;
        if (parsed->Ticks() < 0 || parsed->Ticks() > DateTime::MaxTicks) std::abort();
        // An accepted value prints and reads back to itself (sortable form, no zone).
        auto back =
            DateTime::ParseExact(parsed->ToString("yyyy-MM-dd HH:mm:ss.fffffff", Culture::Invariant()),
                                 "yyyy-MM-dd HH:mm:ss.fffffff", Culture::Invariant());
        if (!back || back->Ticks() != parsed->Ticks()) std::abort();
    }
    TimeSpan span;
    if (TimeSpan::TryParse(text, span)) {
        TimeSpan again;
        if (!TimeSpan::TryParse(span.ToString(), again) || again != span) std::abort();
    }
    return 0;
}
