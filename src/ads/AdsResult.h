#pragma once
// The ads layer's value types: the outcome of a rewarded video, a paid impression, the banner's
// rectangle, and the callback shapes the facade hands around.
#include <cstdint>
#include <functional>

namespace Kovalto::Ads {

enum class AdsStatus { Success = 0, Failed = 1, Canceled = 2, Unloaded = 3 };
enum class TypeAds { Banner = 0, Interstitial = 1, RewardedVideo = 2 };

struct AdsResult {
    AdsStatus adsStatus = AdsStatus::Success;
};

struct AdsRevenue {
    TypeAds typeAds = TypeAds::Banner;
    int64_t revenue = 0; // the SDK's revenue for one paid impression, truncated toward zero
};

class AdsRect {
public:
    float width = 0;
    float height = 0;
    float x = 0;
    float y = 0;

    AdsRect() = default;
    AdsRect(float x_, float y_, float width_, float height_) : width(width_), height(height_), x(x_), y(y_) {}
};

class Banner {
public:
    AdsRect rect;
};

template <class T> using AdsEvent = std::function<void(T)>;
using CallbackRewarded = std::function<void(AdsResult)>;

} // namespace Kovalto::Ads
