#pragma once
// Parts of a window that return to their first state when the window is reset.
namespace Kovalto::Manager {

class IWindowReset {
public:
    virtual ~IWindowReset() = default;
    virtual void ResetWindow() = 0;
};

} // namespace Kovalto::Manager
