#pragma once
// Raised by the direct formatting calls (ToString with a format) for a format they cannot apply.
// Composite formatting catches it and returns it as an error value instead.
#include <stdexcept>

namespace engine {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace engine
