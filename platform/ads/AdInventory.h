#pragma once
// What the ad network behind the embedded SDK serves. It stands for the network, not the app, so
// the console keeps one across restarts of the client.
namespace platform {

struct AdInventory {
    bool fill = true;          // loads succeed; off: every load fails and loaded ads expire
    bool interstitials = true; // off: interstitial loads fail (scripts that must not be covered)
    double revenue = 0.0125;   // what one paid impression reports
    bool logLoads = false;     // log interstitial load requests and outcomes (scripts time them)
};

} // namespace platform
