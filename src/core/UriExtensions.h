#pragma once
// Reading incoming links: the query parameters and the normalised path.
#include <map>
#include <string>

namespace Kovalto::Networking {

class UriExtensions {
public:
    // Query "?a=1&b=2" -> {a: 1, b: 2}, keys and values normalised. A piece without "=" or a
    // repeated key logs one error naming the link; the pairs that could be read are returned
    // (the first value of a repeated key wins).
    static std::map<std::string, std::string> GetParms(const std::string& uri);
    // Removes every "/", "&" and "?".
    static std::string NormalizeParameter(std::string text);
    // The URI's path with its slashes removed ("/invite-friends" -> "invite-friends").
    static std::string AbsolutePathNormalized(const std::string& uri);
    // The query part including its "?", or "" when there is none (a "#fragment" is not part of it).
    static std::string Query(const std::string& uri);
    static std::string AbsolutePath(const std::string& uri);
};

} // namespace Kovalto::Networking
