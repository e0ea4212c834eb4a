#pragma once
// A black strip behind the banner that takes the touches meant for the ad, so they never reach the
// game: on the overlay "CanvasBlock" (kept across scenes), shown with the banner at its height + 10
// and hidden with it.
#include "engine/GameObject.h"

namespace Kovalto::Ads {

class BannerBlockClick {
public:
    // The strip's canvas, built on first use.
    static engine::GameObject* canvasBlock();
    static engine::GameObject* bannerBlockImage();
    // Follows the current adapter's banner events; subscribes once per adapter.
    static void InitializeBannerBlock();
};

} // namespace Kovalto::Ads
