#pragma once
// A failure of the sign-in service, with its numeric code (platform::AuthError), so screens can
// choose their text by it.
#include "src/database/ServerResultBase.h"

#include <memory>
#include <string>

namespace Kovalto::DataBase {

class AuthException : public DataBaseException {
public:
    AuthException(const std::string& message, int errorCode) : DataBaseException(message), errorCode(errorCode) {}
    int errorCode = 0;

    // The code of a result's error, or 0 when it is not a sign-in failure.
    static int CodeOf(const ServerResultBase& result) {
        auto* e = dynamic_cast<const AuthException*>(result.exception.get());
        return e ? e->errorCode : 0;
    }
};

} // namespace Kovalto::DataBase
