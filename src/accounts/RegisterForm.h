#pragma once
// The base of every data-entry form: its validated fields in order, the text line under the form,
// and the send button. Sending checks every field; the first invalid one's message shows in the
// text line and nothing is sent. While the player types, a field that turns valid clears the
// line and one that turns invalid shows its own message there.
#include "engine/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/accounts/RegexInputField.h"

#include <string>
#include <vector>

namespace Kovalto::Accounts {

class RegisterForm : public engine::Component {
public:
    std::vector<engine::Ref<RegexInputField>> regexInputFields;
    engine::Ref<engine::Text> alertText;
    engine::Ref<engine::Button> confirmButton;
    std::string errorStr;

    // Called with the texts of all fields, in list order, once every field is valid.
    virtual void SendMenssage(const std::vector<std::string>& values) { (void)values; }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& map) override;

    void SendMenssageEventButton();
    bool CheckValidadetes();
    void SetError(const std::string& text);
    void ResetForm();
    // Adds a field that is not in the list yet and follows its events.
    void AddRegexInputField(RegexInputField* field);

    RegexInputField* Field(size_t index) const;

private:
    void Hook(RegexInputField* field);
    struct Hooked {
        engine::Ref<RegexInputField> field;
        int valid = 0, invalid = 0;
    };
    std::vector<Hooked> _hooked;
    int _confirmListener = 0;
};

} // namespace Kovalto::Accounts
