#pragma once
// A receiver of deep links for one path: gets the link's query parameters.
#include <map>
#include <string>

namespace Kovalto::Invites {

using LinkParams = std::map<std::string, std::string>;

class IDynamicLinkEventReceived {
public:
    virtual ~IDynamicLinkEventReceived() = default;
    virtual void StartEvent(const LinkParams& paramsReceived) = 0;
};

} // namespace Kovalto::Invites
