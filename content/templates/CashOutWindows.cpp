/*
 * Builds the cash-out windows: a modal with three pages, the Pix and PayPal forms, the question
 * about stored data and two balance withdrawal forms. Each builder makes the object tree, hands
 * the widgets to the component that runs the window and returns the root. The forms share their
 * parts: AddField makes the validated boxes, AddPixKey the key kind with its fields, and
 * AddFormButtons the alert line and buttons. The offers are read from a JSON resource while the
 * amounts page is built.
 */
#include "content/templates/CashOutWindows.h"

#include "content/templates/FormFields.h"
#include "content/templates/TemplateParts.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/Dropdown.h"
#include "src/accounts/RegexInputField.h"
#include "src/cashout/AmountPointsPainel.h"
#include "src/cashout/FormOfPaymentPainel.h"
#include "src/cashout/PayPalForm.h"
#include "src/cashout/PixBalanceWithdrawForm.h"
#include "src/cashout/PixTradeForm.h"
#include "src/cashout/TradePointsData.h"
#include "src/cashout/TradePointsMenu.h"
#include "src/cashout/UserTransferData.h"
#include "src/core/Table.h"
#include "src/storage/TypeNames.h"
#include "src/ui/ModalManager.h"
#include "src/ui/Window.h"
#include "src/ui/WindowTemplates.h"

namespace Kovalto::Content {
namespace {

using engine::GameObject;
namespace Ids = StringIds::API;
using Accounts::RegexInputField;
using CashOut::AmountMoney;
using CashOut::AmountMoneyList;
using Countries = CountrySystem::CountryManager::Countries;
using Parts::AddButton;
using Parts::AddText;
constexpr auto T = Parts::ApiText;

// A random Pix key: a UUID.
constexpr const char* kRandomKey =
    "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$";

// Turns one JSON list into offers. A value that is not a list gives an empty result; an entry
// without positive points and money is logged and skipped while the others keep their order.
// `where` serves only the log messages.
AmountMoneyList ReadOffers(const nlohmann::json& list, const std::string& where) {
    AmountMoneyList out;
    if (!list.is_array()) {
        engine::Log::Error("The offers of " + where + " are not a list");
        return out;
    }
    for (const auto& o : list) {
        AmountMoney offer;
        if (o.is_object()) {
            // Absent keys fall back to 0 and "{0}", and the int default makes both amounts whole
            // numbers. {"coinsValue": 1000, "moneyValue": 10} is kept with the format "{0}";
            // {"coinsValue": 1000} gets moneyValue 0 and is dropped below.
            offer.coinsValue = o.value("coinsValue", 0);
            offer.moneyValue = o.value("moneyValue", 0);
            offer.formatValue = o.value("formatValue", std::string("{0}"));
        }
        if (offer.coinsValue <= 0 || offer.moneyValue <= 0) {
            engine::Log::Error("An offer of " + where + " has no points or no money: " + o.dump());
            continue;
        }
        out.amountMoney.push_back(std::move(offer));
    }
    return out;
}

// The offer tables shipped with the app ("Data/AmountMoney"): a default list and lists per country.
void LoadOffers(CashOut::AmountPointsPainel& painel) {
    auto json = engine::Resources::LoadJson("Data/AmountMoney");
    if (!json || !json->is_object()) {
        engine::Log::Error("The offer tables \"Data/AmountMoney\" are missing");
        return;
    }
    painel.defaultAmountMoney =
        ReadOffers(json->value("default", nlohmann::json::array()), "the default list");
    // Held in a named variable since items() only refers to the object: called on the temporary
    // from value(), it would leave the loop reading a destroyed one.
    const nlohmann::json countries = json->value("countries", nlohmann::json::object());
    for (auto& [code, list] : countries.items()) {
        auto country = Core::Extensions::EnumTryParse<Countries>(code);
        if (!country) {
            engine::Log::Error("The offer tables name an unknown country \"" + code + "\"");
            continue;
        }
        // A country whose offers were all rejected still gets an entry, an empty one, unlike a
        // country the file does not name.
        painel.dictionaryAmountMoney[*country] = ReadOffers(list, code);
    }
}

CashOut::AmountPointsPainel* BuildAmountPainel(GameObject* parent) {
    auto* page = GameObject::Create("Amounts", parent);
    page->SetActive(false);
    AddText("Title", page, T(Ids::ChooseAmount));
    auto* list = GameObject::Create("List", page);
    auto* content = GameObject::Create("Rows", list);
    auto* table = list->AddComponent<Table>();
    table->content = content;
    // The whole row is the button: "[R$ 10,00 1000 pontos]".
    auto* templ = GameObject::Create("OfferRow", content);
    auto* row = templ->AddComponent<Row>();
    templ->AddComponent<engine::Button>();
    // Texts go in by position: 0 is the money, 1 the points. "Unit" is the same on each row and is
    // therefore not listed.
    row->texts.emplace_back(AddText("Money", templ, ""));
    auto* price = GameObject::Create("Price", templ);
    row->texts.emplace_back(AddText("Value", price, ""));
    AddText("Unit", price, T(Ids::ProductsPoints));
    table->templateRows.emplace_back(row);
    // The template lives under the same parent as the rows, so it has to be inactive or it would
    // show as an empty offer.
    templ->SetActive(false);
    auto* painel = page->AddComponent<CashOut::AmountPointsPainel>();
    painel->table = table;
    LoadOffers(*painel);
    return painel;
}

// The Pix key kind and one key field per kind (KeyType order), all named "Key".
void AddPixKey(GameObject* fields, CashOut::PixTradeForm& form) {
    // The selected index picks the field, so the options and dropdownOptions must keep the same
    // order: option 2, the phone, goes with the third field. A new kind has to be added at the
    // same place in both lists.
    auto* dropdown = GameObject::Create("KeyKind", fields)->AddComponent<engine::Dropdown>();
    dropdown->AddOptions({T(Ids::KeyCpfCnpj), T(Ids::KeyEmail), T(Ids::KeyPhone), T(Ids::KeyRandom)});
    form.dropdown = dropdown;
    auto* keys = GameObject::Create("Keys", fields);
    form.dropdownOptions = {AddField(keys, "Key", T(Ids::KeyCpfCnpj), FieldRule::CpfCnpj),
                            AddField(keys, "Key", T(Ids::KeyEmail), FieldRule::Email),
                            AddField(keys, "Key", T(Ids::KeyPhone), FieldRule::Phone),
                            AddField(keys, "Key", T(Ids::FieldPixKey), FieldRule::Required)};
    // back() is the random key only while that kind stays last. It was built as Required, which
    // rewrites nothing; here the pattern narrows to 8-4-4-4-12 hex digits, 36 characters with the
    // hyphens, and the message changes to match.
    RegexInputField* random = form.dropdownOptions.back().get();
    random->regex = kRandomKey;
    random->notValidateRegexID = Parts::ApiId(Ids::InvalidRandomKey);
}

// Takes the base RegisterForm, so the Pix, PayPal and withdrawal forms can all use it. The button
// labelled with Ids::Back is the window's close button.
void AddFormButtons(GameObject* root, Accounts::RegisterForm& form, Manager::Window& window) {
    form.alertText = AddText("Alert", root, "");
    form.alertText->color = {0.8f, 0.1f, 0.1f, 1};
    form.confirmButton = AddButton("Send", root, T(Ids::Send));
    window.closeButton = AddButton("Close", root, T(Ids::Back));
}

// The modal's pages are held by position: menu 0, amounts 1, payment 2. All three start inactive,
// leaving it to ModalManager to show one.
GameObject* BuildTradePointsModal(GameObject* parent) {
    auto* root = GameObject::Create(CashOut::kTradePointsModal, parent);
    auto* window = root->AddComponent<Manager::Window>();
    auto* modal = root->AddComponent<Manager::ModalManager>();
    modal->headerText = AddText("Header", root, T(Ids::HomeCashOut));
    Manager::ModalManager::PainelsType pages;

    auto* menuPage = GameObject::Create("Menu", root);
    menuPage->SetActive(false);
    AddText("Title", menuPage, T(Ids::ChooseCashOut));
    auto* menu = menuPage->AddComponent<CashOut::TradePointsMenu>();
    menu->tradeButton = AddButton("TradePoints", menuPage, T(Ids::TradePoints));
    menu->checkInButton = AddButton("CheckIn", menuPage, T(Ids::CheckInBalance));
    menu->watchAndEarnButton = AddButton("WatchAndEarn", menuPage, T(Ids::WatchAndEarnBalance));
    pages.modalPainels.emplace_back(menu);

    pages.modalPainels.emplace_back(BuildAmountPainel(root));

    auto* paymentPage = GameObject::Create("Payment", root);
    paymentPage->SetActive(false);
    AddText("Title", paymentPage, T(Ids::ChoosePayment));
    auto* payment = paymentPage->AddComponent<CashOut::FormOfPaymentPainel>();
    payment->pixButton = AddButton("Pix", paymentPage, T(Ids::Pix));
    payment->payPalButton = AddButton("PayPal", paymentPage, T(Ids::PayPal));
    pages.modalPainels.emplace_back(payment);

    modal->painelsTypes = {pages};
    window->closeButton = AddButton("Close", root, T(Ids::Back));
    return root;
}

GameObject* BuildPixFormModal(GameObject* parent) {
    auto* root = GameObject::Create(CashOut::FormOfPaymentPainel::kPixWindow, parent);
    auto* window = root->AddComponent<Manager::Window>();
    AddText("Title", root, T(Ids::PixHeader));
    auto* fields = GameObject::Create("Fields", root);
    auto* form = root->AddComponent<CashOut::PixTradeForm>();
    // A braced list is evaluated left to right, so this is both the order of the list and the
    // order in which the boxes are created under Fields. The Pix key fields are not in it: only
    // one of the four applies at a time, so they are reached through dropdownOptions.
    form->regexInputFields = {AddField(fields, "Name", T(Ids::FieldFullName), FieldRule::Name),
                              AddField(fields, "Email", T(Ids::FieldEmail), FieldRule::Email),
                              AddField(fields, "Cep", T(Ids::FieldCep), FieldRule::Cep),
                              AddField(fields, "State", T(Ids::FieldState), FieldRule::Required),
                              AddField(fields, "Phone", T(Ids::KeyPhone), FieldRule::Phone)};
    AddText("KeyKindCaption", fields, T(Ids::PixKeyKind));
    AddPixKey(fields, *form);
    form->successMenssage = Ids::PixSent;
    AddFormButtons(root, *form, *window);
    return root;
}

GameObject* BuildPayPalFormModal(GameObject* parent) {
    auto* root = GameObject::Create(CashOut::FormOfPaymentPainel::kPayPalWindow, parent);
    auto* window = root->AddComponent<Manager::Window>();
    AddText("Title", root, T(Ids::PayPal));
    auto* fields = GameObject::Create("Fields", root);
    auto* form = root->AddComponent<CashOut::PayPalForm>();
    // Made ahead of the list because its message is replaced after AddField has set the general
    // one for e-mails. It is thus created first under Fields yet is the second entry of
    // regexInputFields.
    auto* payPalEmail = AddField(fields, "PayPalEmail", T(Ids::FieldPayPalEmail), FieldRule::Email);
    payPalEmail->notValidateRegexID = Parts::ApiId(Ids::InvalidPayPalEmail);
    // Unlike the Pix form, this one asks for a country, and its CEP and phone need only be
    // non-blank: "AB1 2CD" passes here, while FieldRule::Cep would want 00000-000.
    form->regexInputFields = {AddField(fields, "Name", T(Ids::FieldFullName), FieldRule::Name),
                              payPalEmail,
                              AddField(fields, "Email", T(Ids::FieldEmail), FieldRule::Email),
                              AddField(fields, "Country", T(Ids::FieldCountry), FieldRule::Required),
                              AddField(fields, "Cep", T(Ids::FieldCep), FieldRule::Required),
                              AddField(fields, "State", T(Ids::FieldState), FieldRule::Required),
                              AddField(fields, "Phone", T(Ids::KeyPhone), FieldRule::Required)};
    form->descriptionPopup = Ids::PayPalSent;
    form->headerPopup = Ids::RequestSentHeader;
    AddFormButtons(root, *form, *window);
    return root;
}

// A yes-or-no question without a close button, so these two are its only buttons. The text starts
// empty for UserTransferData to fill.
GameObject* BuildUserTransferDataModal(GameObject* parent) {
    auto* root = GameObject::Create(CashOut::UserTransferData::kWindowName, parent);
    root->AddComponent<Manager::Window>();
    auto* data = root->AddComponent<CashOut::UserTransferData>();
    data->text = AddText("Text", root, "");
    data->yesButton = AddButton("Yes", root, T(Ids::Yes));
    data->noButton = AddButton("No", root, T(Ids::No));
    return root;
}

// Shared by both balance withdrawals. Form must be a PixTradeForm, as AddPixKey takes it by that
// reference, and have a balanceTMP for the balance line. It asks for less than the Pix form: no
// CEP and no state.
template <class Form> GameObject* BuildWithdrawModal(GameObject* parent, const char* name, int title) {
    auto* root = GameObject::Create(name, parent);
    auto* window = root->AddComponent<Manager::Window>();
    AddText("Title", root, T(title));
    auto* form = root->AddComponent<Form>();
    form->balanceTMP = AddText("Balance", root, "");
    auto* fields = GameObject::Create("Fields", root);
    form->regexInputFields = {AddField(fields, "Name", T(Ids::FieldFullName), FieldRule::Name),
                              AddField(fields, "Email", T(Ids::FieldEmail), FieldRule::Email),
                              AddField(fields, "Phone", T(Ids::KeyPhone), FieldRule::Phone)};
    AddText("KeyKindCaption", fields, T(Ids::PixKeyKind));
    AddPixKey(fields, *form);
    AddFormButtons(root, *form, *window);
    return root;
}

} // namespace

void RegisterCashOutWindows() {
    UI::WindowTemplates::Register(CashOut::kTradePointsModal, BuildTradePointsModal);
    UI::WindowTemplates::Register(CashOut::FormOfPaymentPainel::kPixWindow, BuildPixFormModal);
    UI::WindowTemplates::Register(CashOut::FormOfPaymentPainel::kPayPalWindow, BuildPayPalFormModal);
    UI::WindowTemplates::Register(CashOut::UserTransferData::kWindowName, BuildUserTransferDataModal);
    // BuildWithdrawModal needs a name and a title besides the parent, so a lambda supplies them.
    // The name it passes on must be the one registered here.
    UI::WindowTemplates::Register(CashOut::TradePointsMenu::kCheckInWindow, [](GameObject* parent) {
        return BuildWithdrawModal<CashOut::PixTradeFormCheckIn>(
            parent, CashOut::TradePointsMenu::kCheckInWindow, Ids::CheckInWithdrawTitle);
    });
    UI::WindowTemplates::Register(CashOut::TradePointsMenu::kWatchAndEarnWindow, [](GameObject* parent) {
        return BuildWithdrawModal<CashOut::PixTradeFormWatchAndEarn>(
            parent, CashOut::TradePointsMenu::kWatchAndEarnWindow, Ids::WatchAndEarnWithdrawTitle);
    });
}

} // namespace Kovalto::Content
