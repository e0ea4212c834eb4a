#pragma once
// A text input checked against a pattern. When the player leaves the box, the text may first be
// rewritten (a CPF's digits gain their dots and dash), then the field says whether it is valid.
// Validity is a search of the pattern in the text: shipped patterns are anchored. A pattern that
// does not compile is logged and the field stays invalid.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/text/Regex.h"
#include "engine/ui/InputField.h"
#include "src/localization/StringID.h"

#include <string>
#include <vector>

namespace Kovalto::Accounts {

enum class ValidateType { Single = 0, Compare = 1 };
enum class ReplaceType { None = 0, Simple = 1, Length = 2 };

struct ReplaceText {
    int lengthString = 0;
    std::string replacement;
    std::string pattern;
};

class RegexInputField : public engine::ComponentOf<RegexInputField> {
public:
    std::string regex;
    LocalizeLanguage::StringID notValidateRegexID;
    bool localizeNotValidateMenssage = false;
    int idNotValidateMenssage = 0;
    std::string notValidadeMenssage;
    bool canNullOrEmpty = false;
    ValidateType validateType = ValidateType::Single;
    engine::Ref<RegexInputField> compareRegex;
    ReplaceType replaceType = ReplaceType::None;
    std::string replacement;
    std::string pattern;
    std::vector<ReplaceText> replaceTexts;
    engine::Event<> onValidateSucess;
    engine::Event<> onValidateNotSucess;

    // The text input on the same object.
    engine::InputField* inputField() const;
    std::string text() const;
    void SetText(const std::string& value);
    // Read-only fields (filled from a lookup) keep their text but take no typing.
    void SetReadOnly(bool readOnly);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& map) override;

    bool IsValidade() const;
    std::string GetNotValidateMenssage() const;
    // What leaving the box does: rewrite, then raise the valid or not-valid event.
    void OnEndEdit(const std::string& value);
    // The text as the rewrite rules would leave it.
    std::string Rewrite(const std::string& value) const;

private:
    void Compile() const;
    mutable engine::Regex _compiled;
    mutable bool _compiledOnce = false;
    engine::Ref<engine::InputField> _input;
    int _endEditListener = 0;
};

} // namespace Kovalto::Accounts
