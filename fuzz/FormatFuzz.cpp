// Random templates, formats and arguments for the composite formatter and the number and date
// formats: nothing may crash or throw out of the template call, and output stays bounded.
#include "engine/text/Text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace engine;

namespace {

// Turns the input into a template and six arguments, runs them through the composite formatter,
// then reuses the same text as a direct format and as parser input. The first two bytes choose the
// culture, the template mode and the argument kinds. The next bytes fill the numeric values, and
// what remains is the template itself or the recipe for building one. Take moves the data pointer
// and size forward, so the order of its calls fixes which bytes feed which value.
template <class T> T Take(const uint8_t*& data, size_t& size) {
    // Zeroed first, so a short input still gives a defined value: with 3 bytes left for a double,
    // the other 5 stay zero, and later calls return zero.
    T v{};
    size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(&v, data, n);
    data += n;
    size -= n;
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const Culture& culture = (data[0] & 1) ? Culture::PtBR() : Culture::Invariant();
    const bool grammarMode = (data[0] & 2) != 0;
    const uint8_t kinds = data[1];
    data += 2;
    size -= 2;
    const double d = Take<double>(data, size);
    const int64_t i = Take<int64_t>(data, size);
    const float f = Take<float>(data, size);
    const uint64_t ticks = Take<uint64_t>(data, size);
    // Declared outside the branch because text becomes a view of it in grammar mode and is read
    // until the end of the function.
    std::string mapped;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (grammarMode) {
        // Build items from the bytes ("{index[,align][:format]}" between literal runs), with format text
        // spelled in the characters formats use, so most inputs reach the item and format code.
        static constexpr char formatChars[] = "0#.,%;'\\E+-FNCPXDGR2dMyHhmsftKz/:e 9";
        static constexpr const char* formats[] = {"F2",
                                                  "C",
                                                  "C0",
                                                  "0:00",
                                                  "0%",
                                                  "N",
                                                  "P1",
                                                  "X",
                                                  "D3",
                                                  "G",
                                                  "R",
                                                  "E2",
                                                  "#,##0.00",
                                                  "0.0;(0.0);zero",
                                                  "yyyy-MM-dd",
                                                  "dd/MM/yyyy HH:mm:ss",
                                                  "hh\\:mm\\:ss",
                                                  "o",
                                                  "%d",
                                                  ""};
        size_t k = 0;
        // The size limit is tested only between items, so the last one may run a little past it.
        while (k < size && mapped.size() < 4096) {
            const uint8_t op = data[k++];
            // Multiples of four give literal text. For example, 0x80 adds "y}}" and 0xC0 adds
            // "k{{", the doubled braces being the escaped form.
            if (op % 4 == 0) {
                mapped += static_cast<char>('a' + op % 26);
                if (op & 0x80) mapped += (op & 0x40) ? "{{" : "}}";
                continue;
            }
            // Traced example: byte 0x51 gives index 3 and asks for both alignment and format. If
            // 12 and 5 follow, the item is {3,12:C0}.
            mapped += '{';
            mapped += static_cast<char>('0' + (op == 0xFF ? 6 : op % 6)); // 6 is one past the arguments
            if (op & 0x10) {
                mapped += ',';
                if (op & 0x20) mapped += '-';
                mapped += std::to_string(k < size ? data[k++] % 40 : 3);
            }
            if (op & 0x40) {
                mapped += ':';
                // The low bit chooses a ready format, and the shift then drops it: 5 becomes index
                // 2, "C0". An even byte falls to the other branch as a length, which can therefore
                // only be 0, 2, 4 or 6.
                if (k < size && (data[k] & 1)) {
                    mapped += formats[(data[k++] >> 1) % (sizeof formats / sizeof formats[0])];
                } else {
                    const size_t n = k < size ? data[k++] % 8 : 0;
                    for (size_t j = 0; j < n && k < size; ++j)
                        mapped += formatChars[data[k++] % (sizeof formatChars - 1)];
                }
            }
            if ((op & 0x1F) != 0x0B) mapped += '}'; // now and then an item left open
        }
        text = mapped;
    }

    std::vector<FormatArg> args;
    for (int k = 0; k < 4; ++k) {
        // Two bits per argument, lowest first: 0xE4 gives a double, an integer, a float and, in
        // the last slot, a date.
        switch ((kinds >> (2 * k)) & 3) {
        case 0:
            args.emplace_back(d);
            break;
        case 1:
            args.emplace_back(i);
            break;
        case 2:
            args.emplace_back(f);
            break;
        default:
            // Odd slots take a date, whose ticks are reduced to the valid range. Even slots take a
            // time span, which accepts any 64-bit value, negative ones included.
            if (k % 2)
                args.emplace_back(DateTime(static_cast<int64_t>(ticks % (DateTime::MaxTicks + 1))));
            else
                args.emplace_back(TimeSpan(static_cast<int64_t>(ticks)));
            break;
        }
    }
    args.emplace_back(std::string(text.substr(0, 8)));
    // Index 5 is an argument with no value, so templates also reach the null case.
    args.emplace_back(std::nullopt);

    // Called outside any try block, so an exception from the template call ends the run as a
    // failure.
    FormatResult r = FormatWith(culture, text, args);
    if (r.text.size() > MaxFormatOutput || (!r.ok && r.error.empty())) std::abort();

    // The same text as a direct format and as input to every parser.
    const std::string_view format = text.substr(0, 64);
    // FormatError is the accepted way to refuse a format, and any other exception escapes. Each
    // call has its own try, so one refusal does not skip the types after it.
    try {
        (void)ToString(d, format, culture);
    } catch (const FormatError&) {
    }
    try {
        (void)ToString(f, format, culture);
    } catch (const FormatError&) {
    }
    try {
        (void)ToString(i, format, culture);
    } catch (const FormatError&) {
    }
    try {
        (void)DateTime(static_cast<int64_t>(ticks % (DateTime::MaxTicks + 1))).ToString(format, culture);
    } catch (const FormatError&) {
    }
    try {
        (void)TimeSpan(static_cast<int64_t>(ticks)).ToString(format, culture);
    } catch (const FormatError&) {
    }
    (void)DateTime::Parse(text, culture);
    (void)DateTime::ParseExact(text, format, culture);
    (void)DateTime::ParseExact(text, "yy-MM-dd HH:mm:ss", culture);
    // The parsed values are not read. These calls check only that parsing returns without a crash
    // or an exception.
    double pd;
    (void)TryParseDouble(text, culture, pd);
    int64_t pi;
    (void)TryParseInt(text, pi);
    TimeSpan ps;
    (void)TimeSpan::TryParse(text, ps);
    return 0;
}
