#pragma once
// The modal that offers to reuse the data of the last transfer: a text and yes/no buttons.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

namespace Kovalto::CashOut {

class UserTransferData : public engine::ComponentOf<UserTransferData> {
public:
    static constexpr const char* kWindowName = "UserTransferDataModal";

    engine::Ref<engine::Text> text;
    engine::Ref<engine::Button> yesButton;
    engine::Ref<engine::Button> noButton;
    engine::Event<> yesEvent;
    engine::Event<> noEvent;

    // The last instance that woke; absent once it is gone.
    static UserTransferData* instance();

    void Awake() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& map) override;

    // Shows the text; the actions replace the ones given before (one press runs one action).
    void SetData(const std::string& showTxt, std::function<void()> yesBtnAction,
                 std::function<void()> noBtnAction);
    void YesBtn();
    void NoBtn();

private:
    int _yesListener = 0, _noListener = 0;
};

} // namespace Kovalto::CashOut
