/*
 * Converts the points ledger to compact JSON text and back. Write builds the text by hand in one
 * string, in the map's key order. Read first tries FastReader, which moves a single cursor through
 * the text and accepts only the simple shape that Write usually produces. When that reader gives
 * up, the same text goes from the start through the general JSON parser, so a refusal costs time
 * but loses no data.
 */
#include "src/database/LedgerJson.h"
#include "engine/crypto/Crypto.h"

#include <charconv>
#include <cstring>

namespace Kovalto::DataBase::LedgerJson {

namespace {

// Copies runs of ordinary bytes in one piece and breaks only at a character needing an escape. For
// a"b it appends a, then the escaped quote, and the final append adds b. Bytes from 0x80 up pass
// unchanged, so UTF-8 text stays as it is.
void AppendString(std::string& out, std::string_view s) {
    out += '"';
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(s.data() + start, i - start);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default: {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        }
        }
        start = i + 1;
    }
    out.append(s.data() + start, s.size() - start);
    out += '"';
}

void AppendInt(std::string& out, int64_t v) {
    // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of
    // room.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// The plain shape only; anything else (escapes, floats, other members) says "not plain".
class FastReader {
public:
    explicit FastReader(std::string_view t) : _t(t) {}

    // May leave out partly filled when it returns false, so the caller must discard it then.
    bool Ledger(ExtractPoints& out) {
        if (!Lit('{')) return false;
        if (Peek('}')) return ++_p, End();
        std::string_view key;
        if (!String(key) || key != "data_extract" || !Lit(':')) return false;
        if (PeekWord("null")) {
            _p += 4;
        } else {
            if (!Lit('{')) return false;
            if (!Peek('}')) {
                for (;;) {
                    std::string_view k;
                    if (!String(k) || !Lit(':')) return false;
                    // Write emits keys in map order, so the end hint makes each insertion cheap. A
                    // repeated key returns the existing entry, which Entry resets, so the last one
                    // wins.
                    auto it = out.data_extract.emplace_hint(out.data_extract.end(), std::string(k),
                                                            ExtractData(0, std::string(), nullptr));
                    if (!Entry(it->second)) return false;
                    if (Peek(',')) {
                        ++_p;
                        continue;
                    }
                    break;
                }
            }
            if (!Lit('}')) return false;
        }
        if (!Lit('}')) return false;
        return End();
    }

private:
    bool Entry(ExtractData& e) {
        // Members may be absent or come in any order; these defaults stand for the absent ones.
        e.date = nullptr;
        e.desc.clear();
        e.point_received = 0;
        if (!Lit('{')) return false;
        if (Peek('}')) return ++_p, true;
        for (;;) {
            std::string_view member;
            if (!String(member) || !Lit(':')) return false;
            if (member == "point_received") {
                int64_t v;
                // Checked in 64 bits before narrowing, so a value too large for int is refused
                // rather than wrapped.
                if (!Int(v) || v < INT32_MIN || v > INT32_MAX) return false;
                e.point_received = static_cast<int>(v);
            } else if (member == "desc") {
                std::string_view d;
                if (!String(d)) return false;
                e.desc.assign(d);
            } else if (member == "date") {
                if (!Date(e.date)) return false;
            } else {
                return false;
            }
            if (Peek(',')) {
                ++_p;
                continue;
            }
            return Lit('}');
        }
    }
    bool Date(nlohmann::json& date) {
        Ws();
        if (_p < _t.size() && (_t[_p] == '-' || (_t[_p] >= '0' && _t[_p] <= '9'))) {
            int64_t v;
            if (!Int(v)) return false;
            date = v;
            return true;
        }
        if (PeekWord("null")) {
            _p += 4;
            date = nullptr;
            return true;
        }
        // The server-timestamp placeholder of an entry not yet read back: a small object.
        if (_p >= _t.size() || _t[_p] != '{') return false;
        // The first closing brace ends the object only if it is flat. One inside a string, as in
        // {"a":"}"}, cuts the text short, the parse below fails and the general parser takes over.
        size_t end = _t.find('}', _p);
        if (end == std::string_view::npos) return false;
        std::string_view inner = _t.substr(_p, end + 1 - _p);
        if (inner.find('{', 1) != std::string_view::npos || inner.find('\\') != std::string_view::npos)
            return false;
        // The false argument turns exceptions off; bad text gives a discarded value instead.
        date = nlohmann::json::parse(inner, nullptr, false);
        if (date.is_discarded()) return false;
        _p = end + 1;
        return true;
    }
    bool Int(int64_t& v) {
        Ws();
        auto r = std::from_chars(_t.data() + _p, _t.data() + _t.size(), v);
        if (r.ec != std::errc() || r.ptr == _t.data() + _p) return false;
        size_t next = r.ptr - _t.data();
        // from_chars would stop at the 1 of 1.5 and call it a success, so a fraction or exponent
        // must be refused here.
        if (next < _t.size() && (_t[next] == '.' || _t[next] == 'e' || _t[next] == 'E')) return false;
        _p = next;
        return true;
    }
    // Gives a view into the source text without copying, which works only because strings with
    // escapes are refused.
    bool String(std::string_view& s) {
        Ws();
        if (_p >= _t.size() || _t[_p] != '"') return false;
        size_t start = ++_p;
        for (; _p < _t.size(); ++_p) {
            unsigned char c = static_cast<unsigned char>(_t[_p]);
            if (c == '"') {
                s = _t.substr(start, _p - start);
                ++_p;
                return true;
            }
            if (c == '\\' || c < 0x20) return false;
        }
        return false;
    }
    void Ws() {
        while (_p < _t.size() && (_t[_p] == ' ' || _t[_p] == '\n' || _t[_p] == '\r' || _t[_p] == '\t'))
            ++_p;
    }
    bool Lit(char c) {
        Ws();
        if (_p >= _t.size() || _t[_p] != c) return false;
        ++_p;
        return true;
    }
    bool Peek(char c) {
        Ws();
        return _p < _t.size() && _t[_p] == c;
    }
    bool PeekWord(std::string_view w) {
        Ws();
        // The cursor never passes the end of the text, so substr cannot throw. Only the prefix is
        // compared: nullx matches too, but the delimiter expected next then fails.
        return _t.substr(_p, w.size()) == w;
    }
    // Anything but whitespace after the ledger makes the whole read fail.
    bool End() {
        Ws();
        return _p == _t.size();
    }

    // Not owned: the text must outlive the reader and the views taken from it.
    std::string_view _t;
    size_t _p = 0;
};

} // namespace

std::string Write(const ExtractPoints& ledger) {
    std::string out;
    // A size estimate to limit regrowth; longer entries still fit.
    out.reserve(32 + ledger.data_extract.size() * 72);
    out += "{\"data_extract\":{";
    bool first = true;
    for (auto& [key, e] : ledger.data_extract) {
        if (!first) out += ',';
        first = false;
        AppendString(out, key);
        out += ":{\"point_received\":";
        AppendInt(out, e.point_received);
        out += ",\"date\":";
        // Integer dates skip the general dump. Other values go through it with invalid UTF-8
        // replaced, where the default handler would throw.
        if (e.date.is_number_integer())
            AppendInt(out, e.date.get<int64_t>());
        else
            out += e.date.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        out += ",\"desc\":";
        AppendString(out, e.desc);
        out += '}';
    }
    out += "}}";
    return out;
}

ExtractPoints Read(std::string_view text) {
    ExtractPoints ledger;
    // False means only "not plain"; whether the text is really malformed is decided by the parser
    // below, which throws.
    if (FastReader(text).Ledger(ledger)) return ledger;
    return nlohmann::json::parse(text).get<ExtractPoints>();
}

} // namespace Kovalto::DataBase::LedgerJson
