#pragma once
// The cash-out screens' message popups: a header, a text and one button that closes the popup,
// then does `then` when given.
#include <functional>
#include <string>

namespace Kovalto::CashOut {

// The button reads string 5 of tag "API" ("OK").
void ShowOkPopup(const std::string& text, const std::string& header, const std::string& popupName,
                 std::function<void()> then = nullptr);
// The same with a fixed button label.
void ShowOkPopup(const std::string& text, const std::string& header, const std::string& popupName,
                 const std::string& buttonLabel, std::function<void()> then);
// The text of string `id` of tag "API".
std::string ApiText(int id);

} // namespace Kovalto::CashOut
