#pragma once
// The validated text fields the forms are built from: each kind's pattern (anchored), how the
// typed text is rewritten (digits gain their punctuation) and its not-valid message.
#include <string>

namespace engine {
class GameObject;
}
namespace Kovalto::Accounts {
class RegexInputField;
}

namespace Kovalto::Content {

enum class FieldRule {
    Name,     // a full name: two words at least
    Email,    // spaces around it are dropped
    Date,     // dd/MM/yyyy of a real day; eight digits gain the slashes
    CpfCnpj,  // 11 digits become 000.000.000-00, 14 digits 00.000.000/0000-00
    Phone,    // a mobile with its area code: 11 digits become (00) 90000-0000
    Cep,      // 8 digits become 00000-000
    Required, // anything but blanks
    Optional, // may stay empty
    Number,   // a house number: letters, digits, " ", "/" and "-", up to 10
};

void ApplyRule(Accounts::RegexInputField& field, FieldRule rule);

// A text box named `name` (what the console types into) with `placeholder`, under `parent`.
Accounts::RegexInputField* AddField(engine::GameObject* parent, const std::string& name,
                                    const std::string& placeholder, FieldRule rule);

} // namespace Kovalto::Content
