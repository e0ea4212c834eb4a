#pragma once
// A reference to one entry of the URL table, by tag and id.
#include "engine/text/Format.h"
#include "src/backend/UrlArg.h"

#include <string>
#include <vector>

namespace Kovalto::Networking {

class URLId {
public:
    std::string tag = "API";
    std::string id;

    std::string GetURL() const;
    std::string GetURLFormat(const std::vector<engine::FormatArg>& args) const;
    template <class... A>
        requires(sizeof...(A) > 0)
    std::string GetURLFormat(const A&... args) const {
        return GetURLFormat(std::vector<engine::FormatArg>{UrlArg(args)...});
    }
};

} // namespace Kovalto::Networking
