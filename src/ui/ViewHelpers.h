#pragma once
// Small components the screens are assembled from: the sign-in/register switcher, URL openers, a
// random loading message and a holder that hides itself with its first child.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace Kovalto {

// The first one to wake is the one; later ones remove themselves (the component only).
class UIManager : public engine::ComponentOf<UIManager> {
public:
    static UIManager* instance();

    engine::Ref<engine::GameObject> loginUI;
    engine::Ref<engine::GameObject> registerUI;

    void Awake() override;
    void RemapRefs(const engine::RefRemapper& map) override {
        map(loginUI);
        map(registerUI);
    }
    void LoginScreen();
    void RegisterScreen();
};

// Hands a URL to the device (browser or the app that handles it).
class OpenURLStatic {
public:
    static void OpenURL(const std::string& url);
};

class OpenURL : public engine::ComponentOf<OpenURL> {
public:
    void OpenURLByName(const std::string& url) { OpenURLStatic::OpenURL(url); }
};

// Shows one of its texts, drawn at random when it starts.
class MessageLoadingManager : public engine::ComponentOf<MessageLoadingManager> {
public:
    std::vector<engine::Ref<engine::Text>> TxtMessageLoading;
    int sort = 0;

    void Start() override;
    void RemapRefs(const engine::RefRemapper& map) override { map.All(TxtMessageLoading); }
};

// 0.1 s after it starts, hides its own object when its first child is inactive.
class SetParentActiveToChild : public engine::ComponentOf<SetParentActiveToChild> {
public:
    void Start() override;

private:
    engine::Routine Check();
};

} // namespace Kovalto
