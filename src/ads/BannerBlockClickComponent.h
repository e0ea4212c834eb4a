#pragma once
// The scene-bound touch blocker: one instance kept across scenes builds its own "CanvasBlock" with
// a strip of `height` along the bottom, and shows the canvas only on scenes not in `ignoreScenes`.
#include "engine/ui/Geometry.h"
#include "src/core/Singleton.h"

#include <string>
#include <vector>

namespace Kovalto {

class BannerBlockClick : public Singleton::SingletonDontDestroyOnLoad<BannerBlockClick> {
public:
    float height = 150;
    engine::Color color = engine::Color::black();
    std::vector<std::string> ignoreScenes;
    engine::Ref<engine::GameObject> canvasBlock;
    engine::Ref<engine::GameObject> bannerBlockImage;

    void Start() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& remap) override;

    void ShowBannerBlock();
    void HideBannerBlock();

private:
    void Apply(const std::string& sceneName);
    int _sceneListener = 0;
};

} // namespace Kovalto
