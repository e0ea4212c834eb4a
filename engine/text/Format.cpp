/*
 * Expands a composite template into text by copying literal runs and replacing each item in braces
 * with the text of the argument it names. FormatSpan makes one forward pass with a single cursor,
 * and the chosen FormatArg appends straight to the shared output. Padding comes afterwards, since
 * the item's length is known only then. Errors in a template or an argument travel as a private
 * exception that FormatSpan turns into a result with a message and no text.
 */
#include "engine/text/Format.h"

#include "engine/text/FormatError.h"
#include "engine/text/NumberFormat.h"

#include <cstdio>

namespace engine {
namespace {

// Carries a message from the parsing steps to the outer catch in FormatSpan. It does not derive
// from std::exception.
struct TemplateError {
    std::string message;
};

// `pos` is a zero-based byte offset. At most 200 bytes of the template are quoted, so a huge
// template does not make a huge message.
[[noreturn]] void Fail(std::string_view templ, size_t pos, const char* what) {
    std::string m = "invalid format template at position ";
    m += std::to_string(pos);
    m += ": ";
    m += what;
    m += " in \"";
    m += templ.substr(0, 200);
    m += '"';
    throw TemplateError{std::move(m)};
}

// Code points in UTF-8 text (alignment counts characters, not bytes).
size_t CharCount(std::string_view s, size_t from) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx. Counting the other bytes counts code
    // points, so the two bytes C3 A9 of "é" count as 1.
    for (size_t i = from; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    return n;
}

// The limit itself is allowed: 1,048,576 bytes pass and one more fails.
void CheckSize(std::string_view templ, size_t pos, size_t size) {
    if (size > MaxFormatOutput) Fail(templ, pos, "output too long");
}

} // namespace

// The case numbers follow the order of the alternatives in FormatArg::Value, so adding or moving
// one means renumbering here. Bool, string and enum arguments ignore the format.
void FormatArg::AppendTo(std::string& out, std::string_view format, const Culture& culture) const {
    switch (_value.index()) {
    // An absent argument adds no text, but its alignment still applies: "{0,5}" gives five spaces.
    case 0:
        return;
    case 1:
        out += std::get<bool>(_value) ? "True" : "False";
        return;
    case 2:
        AppendNumber(out, std::get<int32_t>(_value), format, culture);
        return;
    case 3:
        AppendNumber(out, std::get<int64_t>(_value), format, culture);
        return;
    case 4:
        AppendNumber(out, std::get<uint32_t>(_value), format, culture);
        return;
    case 5:
        AppendNumber(out, std::get<uint64_t>(_value), format, culture);
        return;
    case 6:
        AppendNumber(out, std::get<float>(_value), format, culture);
        return;
    case 7:
        AppendNumber(out, std::get<double>(_value), format, culture);
        return;
    case 8:
        out += std::get<std::string>(_value);
        return;
    case 9:
        out += std::get<EnumName>(_value).name;
        return;
    case 10:
        out += std::get<DateTime>(_value).ToString(format, culture);
        return;
    case 11:
        out += std::get<TimeSpan>(_value).ToString(format, culture);
        return;
    // A variant that lost its value to an exception reports variant_npos as its index and ends up
    // here.
    default:
        return;
    }
}

// `args` may be null when `count` is 0, because the index is checked against `count` before the
// array is read.
FormatResult FormatSpan(const Culture& culture, std::string_view templ, const FormatArg* args,
                        std::size_t count) {
    FormatResult result;
    std::string& out = result.text;
    out.reserve(templ.size() + 16);
    const size_t len = templ.size();
    size_t pos = 0;
    std::string fmt;
    try {
        while (true) {
            // Literal text up to the next item.
            char ch = 0;
            // Runs until the text ends or a single '{' is found. A doubled brace leaves `ch`
            // holding one brace, which is appended at the bottom of the loop.
            while (pos < len) {
                size_t stop = pos;
                while (stop < len && templ[stop] != '{' && templ[stop] != '}')
                    ++stop;
                out.append(templ.substr(pos, stop - pos));
                pos = stop;
                if (pos >= len) break;
                ch = templ[pos++];
                if (ch == '}') {
                    if (pos < len && templ[pos] == '}')
                        ++pos;
                    else
                        Fail(templ, pos - 1, "'}' without '{' (write \"}}\" for a brace)");
                } else if (ch == '{') {
                    if (pos < len && templ[pos] == '{') {
                        ++pos;
                    } else {
                        // Steps back onto the brace, so that itemStart, used in the error
                        // messages, points at it.
                        --pos;
                        break;
                    }
                }
                out += ch;
            }
            if (pos >= len) break;
            const size_t itemStart = pos;
            ++pos;
            if (pos == len || templ[pos] < '0' || templ[pos] > '9')
                Fail(templ, itemStart, "expected an argument index after '{'");
            size_t index = 0;
            // Stopping at 1,000,000 keeps the index from overflowing however many digits follow;
            // it can reach 9,999,999 at most.
            do {
                index = index * 10 + static_cast<size_t>(templ[pos] - '0');
                ++pos;
                if (pos == len) Fail(templ, itemStart, "'{' without '}'");
            } while (templ[pos] >= '0' && templ[pos] <= '9' && index < 1'000'000);
            // Tested before the rest of the item is parsed, so with one argument "{5,x}" reports
            // the missing argument, not the bad alignment.
            if (index >= count) {
                std::string m = "argument {" + std::to_string(index) + "} is missing (" +
                                std::to_string(count) +
                                (count == 1 ? " argument given)" : " arguments given)");
                throw TemplateError{std::move(m)};
            }
            while (pos < len && templ[pos] == ' ')
                ++pos;
            bool leftAlign = false;
            size_t width = 0;
            if (pos < len && templ[pos] == ',') {
                ++pos;
                while (pos < len && templ[pos] == ' ')
                    ++pos;
                if (pos == len) Fail(templ, itemStart, "'{' without '}'");
                if (templ[pos] == '-') {
                    leftAlign = true;
                    ++pos;
                    if (pos == len) Fail(templ, itemStart, "'{' without '}'");
                }
                if (templ[pos] < '0' || templ[pos] > '9') Fail(templ, pos, "expected an alignment width");
                // Bounded like the index. The widest alignment accepted is 999,999.
                do {
                    width = width * 10 + static_cast<size_t>(templ[pos] - '0');
                    ++pos;
                    if (pos == len) Fail(templ, itemStart, "'{' without '}'");
                } while (templ[pos] >= '0' && templ[pos] <= '9' && width < 1'000'000);
                if (width >= 1'000'000) Fail(templ, itemStart, "alignment too wide");
            }
            while (pos < len && templ[pos] == ' ')
                ++pos;
            // The string is reused between items, so the previous item's format has to go first.
            fmt.clear();
            bool hasFormat = false;
            if (pos < len && templ[pos] == ':') {
                hasFormat = true;
                ++pos;
                // Doubled braces are folded to one and the first single '}' ends the format:
                // "{0:a}}b}" passes on "a}b".
                while (true) {
                    if (pos == len) Fail(templ, itemStart, "'{' without '}'");
                    ch = templ[pos++];
                    if (ch == '{') {
                        if (pos < len && templ[pos] == '{')
                            ++pos;
                        else
                            Fail(templ, pos - 1, "'{' inside a format");
                    } else if (ch == '}') {
                        if (pos < len && templ[pos] == '}') {
                            ++pos;
                        } else {
                            --pos;
                            break;
                        }
                    }
                    fmt += ch;
                }
            }
            if (pos >= len || templ[pos] != '}') Fail(templ, pos, "expected '}'");
            ++pos;

            // Marks where this item's text begins, both for counting its characters and for
            // inserting padding in front of it.
            const size_t start = out.size();
            try {
                args[index].AppendTo(out, hasFormat ? std::string_view(fmt) : std::string_view(), culture);
            } catch (const FormatError& e) {
                throw TemplateError{std::string(e.what()) + " for argument {" + std::to_string(index) + "}"};
            } catch (const std::exception& e) {
                throw TemplateError{std::string(e.what()) + " for argument {" + std::to_string(index) + "}"};
            }
            if (width > 0) {
                const size_t chars = CharCount(out, start);
                if (chars < width) {
                    // Tested before the padding is added, so a wide alignment cannot first grow
                    // the output past the limit.
                    CheckSize(templ, itemStart, out.size() + (width - chars));
                    // For 42, "{0,-5}" appends three spaces after the number and "{0,5}" inserts
                    // them before it.
                    if (leftAlign)
                        out.append(width - chars, ' ');
                    else
                        out.insert(start, width - chars, ' ');
                }
            }
            CheckSize(templ, itemStart, out.size());
        }
        // Covers literal text after the last item, and templates with no item, which the check
        // inside the loop does not reach.
        CheckSize(templ, pos, out.size());
    } catch (TemplateError& e) {
        // Text from the items before the failure is dropped, so a failed result holds just the
        // message.
        result.ok = false;
        result.text.clear();
        result.error = std::move(e.message);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace engine
