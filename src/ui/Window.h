#pragma once
// The root component of every window template: closing (with a delay, hidden or destroyed), back and
// escape links, a darkened backdrop, and appear-once windows shown only until marked complete.
// A window's name is its object's name; instances keep their template's name.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <string>

namespace Kovalto::Manager {

class Window : public engine::ComponentOf<Window> {
public:
    enum class TypeEscape { NONE = 0, BACK = 1, CLOSE = 2, PATERN_WINDOW = 3 };

    engine::Ref<engine::Button> closeButton;
    bool destroyOnClose = true;
    float delayClose = 0.3f;
    engine::Ref<engine::Button> escapeButton;
    TypeEscape typeEscape = TypeEscape::NONE;
    engine::Ref<Window> paternWindow;
    bool isBackFade = true;
    float duration = 0.5f;
    bool appearOnce = false;
    std::string appearOncePrefsKey;
    engine::Event<> OnActiveWindow;
    engine::Event<> OnCloseWindow;
    engine::Event<> OnAfterAppearOnceWindow;
    engine::Ref<Window> previousWindow;
    bool isFadeTransitionOnActive = false;
    engine::Ref<engine::Image> backFade;

    std::string NameWindow() const;
    bool isActived() const { return _isActived; }
    bool isClosing() const { return _closing; }

    void Awake() override;
    void RemapRefs(const engine::RefRemapper& map) override;
    std::string Describe() const override;

    void Show(bool isFadeTransitionOnActive);
    void Active(bool isFadeTransitionOnActive);
    void Close();
    void Back();
    void Escape();
    void CompleteAppearOnce();
    bool IsCompleteAppearOnce() const;
    void Reset();

    // A fresh instance made from a template or another instance: nothing of the original's state.
    void ClearInstanceState();
    engine::Routine CloseWindowCoroutine(bool isDestroy);

private:
    void CreateBackFade();
    void FinishClose(bool isDestroy);

    bool _isActived = false;
    bool _closing = false;
    bool _escaping = false;
    engine::RoutineHandle _closeRoutine;
    int _closeListener = 0;
    int _escapeListener = 0;
};

} // namespace Kovalto::Manager
