#pragma once
// Tells the player once when the device's storage is full: play goes on, and what is won is kept
// in memory and saved when space returns.
namespace Kovalto::UI {

class DiskFullNotice {
public:
    // Shows the popup at the start of each full-disk episode; calling it again does nothing.
    static void Watch();
};

} // namespace Kovalto::UI
