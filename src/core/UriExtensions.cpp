/*
 * Splits incoming links into path and query by plain text search, without decoding percent
 * escapes. GetParms cuts the result of Query at each "&" and cleans keys and values with
 * NormalizeParameter, while AbsolutePathNormalized strips the slashes from AbsolutePath.
 */
#include "src/core/UriExtensions.h"

#include "engine/Log.h"

namespace Kovalto::Networking {

std::string UriExtensions::Query(const std::string& uri) {
    auto hash = uri.find('#');
    // With no "#", hash is npos and substr keeps the whole link.
    std::string base = uri.substr(0, hash);
    auto q = base.find('?');
    return q == std::string::npos ? std::string() : base.substr(q);
}

std::string UriExtensions::AbsolutePath(const std::string& uri) {
    std::string base = uri.substr(0, uri.find_first_of("?#"));
    auto scheme = base.find("://");
    if (scheme == std::string::npos) return base.empty() ? "/" : base;
    auto slash = base.find('/', scheme + 3);
    return slash == std::string::npos ? "/" : base.substr(slash);
}

std::string UriExtensions::NormalizeParameter(std::string text) {
    for (char c : {'/', '&', '?'}) {
        std::string out;
        for (char t : text)
            if (t != c) out += t;
        text = std::move(out);
    }
    return text;
}

std::string UriExtensions::AbsolutePathNormalized(const std::string& uri) {
    std::string path = AbsolutePath(uri);
    std::string out;
    for (char c : path)
        if (c != '/') out += c;
    return out;
}

std::map<std::string, std::string> UriExtensions::GetParms(const std::string& uri) {
    std::map<std::string, std::string> out;
    std::string query = Query(uri);
    if (query.empty() || query == "?") return out;
    bool malformed = false;
    size_t start = 0;
    // The bound includes size() because a trailing "&" leaves start there; the resulting empty
    // piece is skipped without counting as malformed.
    while (start <= query.size()) {
        size_t amp = query.find('&', start);
        std::string piece = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        if (!piece.empty() && piece != "?") {
            auto eq = piece.find('=');
            if (eq == std::string::npos) {
                malformed = true;
            } else {
                // The first piece still carries the query's "?", which the normalising removes:
                // "?a=1" yields key "a".
                std::string key = NormalizeParameter(piece.substr(0, eq));
                // The second "="-separated part, as the link handler has always read it.
                auto end = piece.find('=', eq + 1);
                // For "k=a=b", eq is 1 and end is 3, so one character, "a", is read; "k=" gives an
                // empty value.
                std::string value =
                    NormalizeParameter(piece.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1));
                // emplace leaves an existing key untouched and reports false, which marks the
                // repeat.
                if (!out.emplace(key, value).second) malformed = true;
            }
        }
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    // Logged after the loop, so several bad pieces still produce one error.
    if (malformed) engine::Log::Error("Malformed query in link: " + uri);
    return out;
}

} // namespace Kovalto::Networking
