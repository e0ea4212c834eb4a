/*
 * Gives the forms' text boxes their validation. AddField builds the box and runs ApplyRule, which
 * fills a RegexInputField with a pattern, an optional rewrite and the message for input that does
 * not match. The patterns describe the text after the rewrite, so the pattern and rewrite of one
 * rule must be changed together. Callers may adjust the returned field, but only after AddField,
 * as ApplyRule sets these members anew.
 */
#include "content/templates/FormFields.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "src/accounts/RegexInputField.h"
#include "src/localization/StringIds.h"

namespace Kovalto::Content {
namespace {

namespace Ids = StringIds::API;
using Accounts::ReplaceText;
using Accounts::ReplaceType;

LocalizeLanguage::StringID Message(int id) {
    return LocalizeLanguage::StringID(Tag::LocalizeTag(Ids::kTag), id);
}

// Only ASCII digits: \d would take any script's digits.
// Years 1900-2099; 29/02 only in leap years.
constexpr const char* kDate = "^(?:(?:(?:0[1-9]|1[0-9]|2[0-8])/(?:0[1-9]|1[0-2])|(?:29|30)/(?:0[13-9]|1[0-2])|31/"
                              "(?:0[13578]|1[02]))/(?:19|20)[0-9]{2}|29/02/(?:(?:19|20)(?:0[48]|[2468][048]|"
                              "[13579][26])|2000))$";

} // namespace

void ApplyRule(Accounts::RegexInputField& field, FieldRule rule) {
    // Cleared first so that a rule applied to an already used field does not inherit the old
    // rewrite or the leave to be empty.
    field.replaceType = ReplaceType::None;
    field.replaceTexts.clear();
    field.canNullOrEmpty = false;
    switch (rule) {
    case FieldRule::Name:
        // Each word starts with a letter and two are needed, so a single word fails, while the
        // second may be one like "d'Ávila".
        field.regex = R"(^ *\p{L}[\p{L}'.-]*(?: +\p{L}[\p{L}'.-]*)+ *$)";
        field.notValidateRegexID = Message(Ids::InvalidName);
        break;
    case FieldRule::Email:
        field.regex = R"(^[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)*\.[A-Za-z]{2,}$)";
        field.replaceType = ReplaceType::Simple;
        // The pattern above allows no blanks, so an address pasted with spaces around it depends
        // on this trim.
        field.pattern = R"(^\s+|\s+$)";
        field.replacement = "";
        field.notValidateRegexID = Message(Ids::InvalidEmail);
        break;
    case FieldRule::Date:
        field.regex = kDate;
        field.replaceType = ReplaceType::Length;
        // 29022024 becomes 29/02/2024, which passes as a leap day; 29022023 is rewritten too but
        // then fails kDate.
        field.replaceTexts = {{8, "$1/$2/$3", "^([0-9]{2})([0-9]{2})([0-9]{4})$"}};
        field.notValidateRegexID = Message(Ids::InvalidDate);
        break;
    case FieldRule::CpfCnpj:
        field.regex = R"(^(?:[0-9]{3}\.[0-9]{3}\.[0-9]{3}-[0-9]{2}|[0-9]{2}\.[0-9]{3}\.[0-9]{3}/[0-9]{4}-[0-9]{2})$)";
        field.replaceType = ReplaceType::Length;
        // A punctuated CPF such as 000.000.000-00 is 14 characters long as well, but the
        // digits-only second pattern leaves it alone.
        field.replaceTexts = {{11, "$1.$2.$3-$4", "^([0-9]{3})([0-9]{3})([0-9]{3})([0-9]{2})$"},
                              {14, "$1.$2.$3/$4-$5", "^([0-9]{2})([0-9]{3})([0-9]{3})([0-9]{4})([0-9]{2})$"}};
        field.notValidateRegexID = Message(Ids::InvalidCpfCnpj);
        break;
    case FieldRule::Phone:
        // 11900000000 becomes (11) 90000-0000; the area code may not start with 0 and the number
        // must start with 9.
        field.regex = R"(^\([1-9][0-9]\) 9[0-9]{4}-[0-9]{4}$)";
        field.replaceType = ReplaceType::Length;
        field.replaceTexts = {{11, "($1) $2-$3", "^([0-9]{2})([0-9]{5})([0-9]{4})$"}};
        field.notValidateRegexID = Message(Ids::InvalidPhone);
        break;
    case FieldRule::Cep:
        field.regex = "^[0-9]{5}-[0-9]{3}$";
        field.replaceType = ReplaceType::Length;
        field.replaceTexts = {{8, "$1-$2", "^([0-9]{5})([0-9]{3})$"}};
        field.notValidateRegexID = Message(Ids::InvalidCep);
        break;
    case FieldRule::Required:
        field.regex = R"(^.*\S.*$)";
        field.notValidateRegexID = Message(Ids::FieldRequired);
        break;
    case FieldRule::Optional:
        // Caps the length at 120 characters; empty text passes the pattern as well as
        // canNullOrEmpty.
        field.regex = "^.{0,120}$";
        field.canNullOrEmpty = true;
        field.notValidateRegexID = Message(Ids::FieldRequired);
        break;
    case FieldRule::Number:
        field.regex = "^[0-9A-Za-z /-]{1,10}$";
        field.notValidateRegexID = Message(Ids::FieldRequired);
        break;
    }
}

Accounts::RegexInputField* AddField(engine::GameObject* parent, const std::string& name,
                                    const std::string& placeholder, FieldRule rule) {
    auto* object = engine::GameObject::Create(name, parent);
    object->AddComponent<engine::RectTransform>()->sizeDelta = {800, 100};
    object->AddComponent<engine::Image>();
    object->AddComponent<engine::InputField>()->placeholderText = placeholder;
    auto* field = object->AddComponent<Accounts::RegexInputField>();
    ApplyRule(*field, rule);
    return field;
}

} // namespace Kovalto::Content
