#pragma once
// One page of a modal. Page kinds of other screens derive from it and override the hooks.
#include "engine/Component.h"
#include "src/localization/StringID.h"

namespace Kovalto::Manager {

class ModalManager;

class ModalPainel : public engine::ComponentOf<ModalPainel> {
public:
    enum class TypePainel { Simple = 0, Custom = 1 };

    engine::Ref<ModalManager> modalManager;
    TypePainel typePainel = TypePainel::Simple;
    LocalizeLanguage::StringID stringID; // the modal's title while this page shows (Custom pages)
    engine::Ref<ModalPainel> previousPainel;
    engine::Ref<ModalPainel> nextPainel;

    bool isActive() const { return _isActive; }
    void ShowPainel();
    void ClosePainel();

    void OnEnable() override;
    void RemapRefs(const engine::RefRemapper& map) override;

protected:
    virtual void OnShowPainel() {}
    virtual void OnClosePainel() {}

private:
    bool _isActive = false;
};

} // namespace Kovalto::Manager
