#pragma once
// What every database operation reports, once, through its callback: success, or the error whose
// message screens show.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace Kovalto::DataBase {

// The error of a failed operation; what() is the message screens show.
class DataBaseException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A record that does not exist (as opposed to one that could not be read).
class RecordNotFoundException : public DataBaseException {
public:
    using DataBaseException::DataBaseException;
};

class ServerResultBase {
public:
    ServerResultBase() = default;
    explicit ServerResultBase(std::shared_ptr<DataBaseException> exception)
        : exception(std::move(exception)) {}
    explicit ServerResultBase(bool isSuccess) : isSuccess(isSuccess) {}
    ServerResultBase(std::shared_ptr<DataBaseException> exception, bool isSuccess)
        : exception(std::move(exception)), isSuccess(isSuccess) {}
    virtual ~ServerResultBase() = default;

    static std::shared_ptr<DataBaseException> Error(const std::string& message) {
        return std::make_shared<DataBaseException>(message);
    }
    // The error's message, "" when there is none.
    std::string Message() const { return exception ? exception->what() : ""; }
    bool IsRecordMissing() const {
        return dynamic_cast<const RecordNotFoundException*>(exception.get()) != nullptr;
    }

    std::shared_ptr<DataBaseException> exception;
    bool isSuccess = false;
};

using ResultCallback = std::function<void(const ServerResultBase&)>;

} // namespace Kovalto::DataBase
