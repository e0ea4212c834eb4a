/*
 * Checks how form fields rewrite and validate what is typed, and how a form gathers them. Leaving
 * a field first rewrites its text, for example by adding the punctuation of a phone number, and
 * then raises either the valid or the invalid event. A form listens to its fields to show or clear
 * one alert line, and checks them all again when its button is pressed. Only then do the values
 * reach SendMenssage, which a small test form overrides to record them.
 */
#include "content/templates/FormFields.h"
#include "engine/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "src/accounts/RegexInputField.h"
#include "src/accounts/RegisterForm.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace Kovalto::Accounts;
using Kovalto::Content::FieldRule;

class FormFieldsTest : public mirel::test::EngineTest {
protected:
    // Builds the field through the same helper the real forms use, then runs a frame so that it
    // has started before a test types into it.
    RegexInputField* Field(FieldRule rule, const std::string& name = "Field") {
        auto* field = Kovalto::Content::AddField(engine::GameObject::Create("Form"), name, "", rule);
        Frames(1);
        return field;
    }
    // Types `text`, leaves the box; returns the text as rewritten.
    static std::string Type(RegexInputField* field, const std::string& text) {
        // Ending the edit triggers the rewrite and the validation within this call, so the text
        // can be read back without running a frame.
        field->inputField()->SetTextAndEndEdit(text);
        return field->text();
    }
};

// Records what the form would send. `sent` has to be set before the form can send anything,
// because it is followed without a null check.
class TestForm : public engine::ComponentOf<TestForm, RegisterForm> {
public:
    std::vector<std::vector<std::string>>* sent = nullptr;
    void SendMenssage(const std::vector<std::string>& values) override { sent->push_back(values); }
};

TEST_F(FormFieldsTest, EveryShippedRuleOnValidAndInvalidTexts) {
    struct Case {
        FieldRule rule;
        const char* typed;
        const char* shown; // after the rewrite
        bool valid;
    };
    // `shown` and `valid` are separate because formatting does not imply validity: "01987654321"
    // gets its punctuation and is still refused. Length alone does not choose the format either:
    // "123.456.789-09" has 14 characters, as many as the digits of "11222333000181", yet stays as
    // typed. Spaces around an e-mail are trimmed, while a Required text of spaces is kept and
    // refused.
    const Case cases[] = {
        {FieldRule::CpfCnpj, "12345678909", "123.456.789-09", true},
        {FieldRule::CpfCnpj, "123.456.789-09", "123.456.789-09", true},
        {FieldRule::CpfCnpj, "11222333000181", "11.222.333/0001-81", true},
        {FieldRule::CpfCnpj, "1234567890", "1234567890", false},
        {FieldRule::CpfCnpj, "123456789012", "123456789012", false},
        {FieldRule::CpfCnpj, "123.456.789-0a", "123.456.789-0a", false},
        {FieldRule::CpfCnpj, "١٢٣٤٥٦٧٨٩٠٩", "١٢٣٤٥٦٧٨٩٠٩", false}, // other scripts' digits
        {FieldRule::Email, "ana.silva+jogo@exemplo.com.br", "ana.silva+jogo@exemplo.com.br", true},
        {FieldRule::Email, "  ana@exemplo.com ", "ana@exemplo.com", true},
        {FieldRule::Email, "ana@exemplo", "ana@exemplo", false},
        {FieldRule::Email, "ana exemplo@x.com", "ana exemplo@x.com", false},
        {FieldRule::Email, "@exemplo.com", "@exemplo.com", false},
        {FieldRule::Phone, "11987654321", "(11) 98765-4321", true},
        {FieldRule::Phone, "(21) 91234-5678", "(21) 91234-5678", true},
        {FieldRule::Phone, "1187654321", "1187654321", false},   // a landline
        {FieldRule::Phone, "01987654321", "(01) 98765-4321", false}, // no such area code
        {FieldRule::Cep, "01001000", "01001-000", true},
        {FieldRule::Cep, "01001-000", "01001-000", true},
        {FieldRule::Cep, "0100100", "0100100", false},
        {FieldRule::Cep, "01001-0000", "01001-0000", false},
        {FieldRule::Date, "01022000", "01/02/2000", true},
        {FieldRule::Date, "29/02/2024", "29/02/2024", true},
        {FieldRule::Date, "29/02/2000", "29/02/2000", true},
        {FieldRule::Date, "29/02/1900", "29/02/1900", false},
        {FieldRule::Date, "29/02/2023", "29/02/2023", false},
        {FieldRule::Date, "31/04/1990", "31/04/1990", false},
        {FieldRule::Date, "31/12/1990", "31/12/1990", true},
        {FieldRule::Date, "00/01/1990", "00/01/1990", false},
        {FieldRule::Date, "15/13/1990", "15/13/1990", false},
        {FieldRule::Date, "1/1/1990", "1/1/1990", false},
        {FieldRule::Name, "Ana Souza", "Ana Souza", true},
        {FieldRule::Name, "João D'Ávila-Conceição", "João D'Ávila-Conceição", true},
        {FieldRule::Name, "Ana", "Ana", false},
        {FieldRule::Name, "Ana 123", "Ana 123", false},
        {FieldRule::Required, "Centro", "Centro", true},
        {FieldRule::Required, "   ", "   ", false},
        {FieldRule::Required, "", "", false},
        {FieldRule::Optional, "", "", true},
        {FieldRule::Optional, "Apto 12", "Apto 12", true},
        {FieldRule::Number, "123-A", "123-A", true},
        {FieldRule::Number, "", "", false},
    };
    for (const auto& c : cases) {
        // A new field for each row keeps text and listeners of one case out of the next. The
        // counters are attached after its first frame, so they see only the typed edit.
        auto* field = Field(c.rule);
        int valid = 0, invalid = 0;
        field->onValidateSucess.AddListener([&] { ++valid; });
        field->onValidateNotSucess.AddListener([&] { ++invalid; });
        EXPECT_EQ(Type(field, c.typed), c.shown) << c.typed;
        EXPECT_EQ(field->IsValidade(), c.valid) << c.typed;
        // Exactly one of the two events has to fire, and only once, for each finished edit.
        EXPECT_EQ(valid, c.valid ? 1 : 0) << c.typed;
        EXPECT_EQ(invalid, c.valid ? 0 : 1) << c.typed;
    }
}

TEST_F(FormFieldsTest, LengthRulesPickTheEntryForTheTypedLengthAndTheLastOneWins) {
    auto* field = Field(FieldRule::CpfCnpj);
    EXPECT_EQ(Type(field, "12345678909"), "123.456.789-09");
    EXPECT_EQ(Type(field, "123456789090"), "123456789090"); // 12 characters: no entry
    // `$&` stands for the whole match, so this entry puts brackets around the text. It has the
    // same length as the shipped 11-character entry and comes after it, so its result replaces the
    // punctuated one.
    field->replaceTexts.push_back({11, "[$&]", "^.*$"});
    EXPECT_EQ(Type(field, "12345678909"), "[12345678909]"); // each entry reads the typed text
    // "açb" is three characters but four bytes in UTF-8; a byte count would not find the entry for
    // length 3.
    field->replaceTexts = {{3, "x", "ç"}};
    EXPECT_EQ(Type(field, "açb"), "axb"); // lengths count characters, not bytes
}

TEST_F(FormFieldsTest, EmptyIsValidOnlyWhenAllowedAndThePatternAcceptsIt) {
    auto* object = engine::GameObject::Create("Digits");
    object->AddComponent<engine::InputField>();
    auto* field = object->AddComponent<RegexInputField>();
    field->regex = "^[0-9]*$";
    Frames(1);
    EXPECT_FALSE(field->IsValidade()); // the pattern matches "", the field does not allow it
    // No edit follows this change, yet the next check passes: IsValidade judges the field's
    // present state and does not return a stored result.
    field->canNullOrEmpty = true;
    EXPECT_TRUE(field->IsValidade());
    auto* strict = Field(FieldRule::Cep, "Cep2");
    // The flag only lifts the ban on empty text; the pattern still has the last word.
    strict->canNullOrEmpty = true;
    EXPECT_FALSE(strict->IsValidade()); // allowed, but the pattern wants digits
}

TEST_F(FormFieldsTest, APatternThatDoesNotCompileIsLoggedAndTheFieldStaysInvalid) {
    auto* object = engine::GameObject::Create("Broken");
    object->AddComponent<engine::InputField>();
    auto* field = object->AddComponent<RegexInputField>();
    // The group is never closed, so the pattern cannot compile. The log entry names the game
    // object, which tells a maintainer which field to look at.
    field->regex = "([0-9]";
    Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"Broken\" does not compile"));
    Type(field, "1");
    EXPECT_FALSE(field->IsValidade());
    // Even an allowed empty text stays invalid, so a broken pattern cannot let a form through.
    field->canNullOrEmpty = true;
    Type(field, "");
    EXPECT_FALSE(field->IsValidade());
}

TEST_F(FormFieldsTest, AFormSendsOnlyWhenEveryFieldIsValidAndSaysWhichIsNot) {
    auto* root = engine::GameObject::Create("Form");
    auto* email = Kovalto::Content::AddField(root, "Email", "", FieldRule::Email);
    auto* again = Kovalto::Content::AddField(root, "EmailAgain", "", FieldRule::Email);
    // The second e-mail field is checked against the first one's text, and the message set below
    // is shown when they differ.
    again->validateType = ValidateType::Compare;
    again->compareRegex = email;
    again->notValidateRegexID = Kovalto::LocalizeLanguage::StringID::NotLocalized("Os e-mails não são iguais.");
    auto* cep = Kovalto::Content::AddField(root, "Cep", "", FieldRule::Cep);
    // The form is added while its root is inactive, so it is enabled only after its alert, fields
    // and button are assigned.
    root->SetActive(false);
    auto* form = root->AddComponent<TestForm>();
    std::vector<std::vector<std::string>> sent;
    form->sent = &sent;
    form->alertText = engine::GameObject::Create("Alert", root)->AddComponent<engine::Text>();
    // Listing one field by hand fixes its place: it stays first, and the two found below it
    // follow, although they were created earlier.
    form->regexInputFields = {engine::Ref<RegexInputField>(cep)}; // the others are found below it
    auto* send = engine::GameObject::Create("Send", root)->AddComponent<engine::Button>();
    form->confirmButton = send;
    root->SetActive(true);
    Frames(1);
    ASSERT_EQ(form->regexInputFields.size(), 3u);
    EXPECT_EQ(form->Field(0), cep);

    Type(email, "ana@exemplo.com");
    Type(again, "ana@exemplo.org");
    EXPECT_EQ(form->alertText->text, "Os e-mails não são iguais.");
    Type(cep, "01001000");
    EXPECT_EQ(form->alertText->text, ""); // a field turning valid clears the line
    send->Press();
    // An empty alert line does not mean the form is ready: the valid Cep cleared it, but the press
    // checks every field again and finds the e-mails still different.
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(form->alertText->text, "Os e-mails não são iguais.");

    Type(again, "ana@exemplo.com");
    send->Press();
    ASSERT_EQ(sent.size(), 1u);
    // Values come in the order of regexInputFields, so Cep leads, and they hold the rewritten
    // text: "01001000" is sent as "01001-000".
    EXPECT_EQ(sent[0], (std::vector<std::string>{"01001-000", "ana@exemplo.com", "ana@exemplo.com"}));

    root->SetActive(false); // disabling resets the form
    EXPECT_EQ(email->text(), "");
    EXPECT_EQ(form->alertText->text, "");
}

} // namespace
