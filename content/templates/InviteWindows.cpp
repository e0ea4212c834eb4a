/*
 * Builds the friend-invitation modal: one window with seven pages, from a menu to the page for an
 * accepted code. Each page builder makes a hidden page, attaches the panel component that runs it
 * and returns that panel; BuildInviteFriendsModal collects the panels in a list. Buttons find
 * pages by their index in that list, so the Page enum and the order of collecting must agree. The
 * window and its ModalManager are created before the pages, which need pointers to them.
 */
#include "content/templates/InviteWindows.h"

#include "content/templates/FormFields.h"
#include "content/templates/TemplateParts.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "src/accounts/RegexInputField.h"
#include "src/core/Table.h"
#include "src/invites/IndicationPainelInvite.h"
#include "src/invites/InsertCodePainel.h"
#include "src/invites/InviteCodeDynamicLinkAvaliable.h"
#include "src/invites/InviteModalButton.h"
#include "src/invites/MainPainelInvite.h"
#include "src/ui/ModalManager.h"
#include "src/ui/ModalPainel.h"
#include "src/ui/Window.h"
#include "src/ui/WindowTemplates.h"

namespace Kovalto::Content {
namespace {

using engine::GameObject;
namespace Ids = StringIds::API;
using Parts::AddButton;
using Parts::AddText;
constexpr auto T = Parts::ApiText;

// Indexes into modalPainels as filled by BuildInviteFriendsModal. Moving or inserting a page there
// without changing the numbers here would send buttons to the wrong page.
enum Page {
    Menu = 0,
    SharePage = 1,
    Indications = 2,
    HowItWorks = 3,
    Rules = 4,
    CodeEntry = 5,
    Accepted = 6
};

// A page object, hidden until its modal shows it.
GameObject* Page(GameObject* root, const std::string& name) {
    auto* page = GameObject::Create(name, root);
    page->SetActive(false);
    page->AddComponent<engine::RectTransform>();
    return page;
}

using Action = Invites::InviteModalButton::Action;

// Makes a button whose click is described by data: InviteModalButton sits on the button's own
// object and holds the modal, the action and its arguments. Callers give `painel` with ShowPainel
// and `share` with the three actions of the share page.
Invites::InviteModalButton* AddModalButton(const std::string& name, GameObject* parent,
                                           const std::string& label, Manager::ModalManager* modal,
                                           Action action, int painel = 0,
                                           Invites::MainPainelInvite* share = nullptr) {
    auto* binding = AddButton(name, parent, label)->gameObject()->AddComponent<Invites::InviteModalButton>();
    binding->modal = modal;
    binding->action = action;
    binding->painel = painel;
    binding->share = share;
    return binding;
}

// "Voltar" on a page: back to the menu.
void AddBackToMenu(GameObject* page, Manager::ModalManager* modal) {
    AddModalButton("Back", page, T(Ids::Back), modal, Action::ShowPainel, Menu);
}

Manager::ModalPainel* BuildMenu(GameObject* root, Manager::ModalManager* modal) {
    auto* page = Page(root, "Menu");
    auto* painel = page->AddComponent<Manager::ModalPainel>();
    AddText("Message", page, T(Ids::TipInvite));
    // Label and target page of each entry. The counter n gives the names "Entry0" to "Entry4", so
    // Entry2 is "how it works" and leads to page 3. The Accepted page has no entry.
    const std::pair<int, int> entries[] = {{Ids::YourInviteCode, SharePage},
                                           {Ids::MyIndications, Indications},
                                           {Ids::InviteHowItWorks, HowItWorks},
                                           {Ids::InviteRules, Rules},
                                           {Ids::EnterInviteCode, CodeEntry}};
    int n = 0;
    for (const auto& entry : entries)
        AddModalButton("Entry" + std::to_string(n++), page, T(entry.first), modal, Action::ShowPainel,
                       entry.second);
    return painel;
}

Manager::ModalPainel* BuildShare(GameObject* root, Manager::ModalManager* modal) {
    auto* page = Page(root, "Share");
    auto* painel = page->AddComponent<Invites::MainPainelInvite>();
    painel->mainModalInvite = modal;
    // The code, covered while it is made or checked.
    auto* codeBox = GameObject::Create("CodeBox", page);
    // The cover is meant for CodeBox alone; the buttons below hang from the page itself.
    painel->loadingPainel = codeBox->AddComponent<engine::RectTransform>();
    painel->whastappMenssage = Ids::ShareText;
    AddText("Caption", codeBox, T(Ids::YourInviteCode));
    painel->codeText = AddText("Code", codeBox, "");
    auto* copy = AddModalButton("Copy", page, T(Ids::CopyCode), modal, Action::CopyCode, 0, painel);
    // The panel gets the copy button's caption so that it can change it. `true` includes inactive
    // objects, as Page has already hidden this page.
    painel->copyButtonText = copy->gameObject()->GetComponentInChildren<engine::Text>(true);
    AddModalButton("Whatsapp", page, T(Ids::ShareWhatsapp), modal, Action::SendWhatsapp, 0, painel);
    AddModalButton("SeeIndications", page, T(Ids::SeeIndications), modal, Action::SeeIndications, 0, painel);
    AddBackToMenu(page, modal);
    return painel;
}

Manager::ModalPainel* BuildIndications(GameObject* root, Manager::ModalManager* modal) {
    auto* page = Page(root, "Indications");
    auto* painel = page->AddComponent<Invites::IndicationPainelInvite>();
    painel->modal = modal;
    painel->messageText = AddText("Message", page, "");
    // The counts and the payouts, covered while the status is read.
    auto* status = GameObject::Create("Status", page);
    // Status is the parent of both counts and the table, so this one rectangle spans them all; the
    // message and the cash button stay outside.
    painel->loadRect = status->AddComponent<engine::RectTransform>();
    auto* pending = GameObject::Create("Pending", status);
    AddText("Caption", pending, T(Ids::PendingIndications));
    painel->amountIndicationsText = AddText("Value", pending, "");
    auto* redeemed = GameObject::Create("Redeemed", status);
    AddText("Caption", redeemed, T(Ids::RedeemedIndications));
    painel->exchangeIndicationsText = AddText("Value", redeemed, "");

    auto* list = GameObject::Create("Payouts", status);
    auto* header = GameObject::Create("Header", list);
    AddText("Date", header, T(Ids::ColumnDate));
    AddText("Value", header, T(Ids::ColumnValue));
    AddText("Status", header, T(Ids::ColumnStatus));
    auto* content = GameObject::Create("Rows", list);
    auto* table = list->AddComponent<Table>();
    table->content = content;
    auto* templ = GameObject::Create("PayoutRow", content);
    auto* row = templ->AddComponent<Row>();
    // The texts follow the header's columns: 0 date, 1 value, 2 status. The icon is kept apart as
    // images[0].
    for (const char* column : {"Date", "Value", "Status"})
        row->texts.push_back(AddText(column, templ, ""));
    row->images.push_back(GameObject::Create("StatusIcon", templ)->AddComponent<engine::Image>());
    table->templateRows.push_back(row);
    templ->SetActive(false);
    // Hidden with its header, separately from the template row: activating the list later does not
    // bring up the template.
    list->SetActive(false);
    painel->tableTransactions = table;
    // Only the names are set here, no picture; separate objects keep done and pending apart.
    painel->doneSprite = std::make_shared<engine::Sprite>();
    painel->doneSprite->name = "Done";
    painel->pendingSprite = std::make_shared<engine::Sprite>();
    painel->pendingSprite->name = "Pending";

    // The label starts empty, for the panel to write.
    painel->cashButton = AddButton("Cash", page, "");
    AddBackToMenu(page, modal);
    return painel;
}

// A page of fixed text needs no behaviour of its own, so the plain ModalPainel does.
Manager::ModalPainel* BuildTextPage(GameObject* root, Manager::ModalManager* modal, const std::string& name,
                                    int title, int text) {
    auto* page = Page(root, name);
    auto* painel = page->AddComponent<Manager::ModalPainel>();
    AddText("Title", page, T(title));
    AddText("Text", page, T(text));
    AddBackToMenu(page, modal);
    return painel;
}

Manager::ModalPainel* BuildCodeEntry(GameObject* root, Manager::ModalManager* modal,
                                     Manager::Window* window) {
    auto* page = Page(root, "CodeEntry");
    auto* painel = page->AddComponent<Invites::InsertCodePainel>();
    painel->window = window;
    AddText("Title", page, T(Ids::EnterInviteCode));
    // Built as Required, which refuses empty text, and then narrowed to exactly ten digits:
    // "0123456789" passes and "12345" does not. Regex and message are replaced after AddField,
    // which would overwrite them.
    auto* field = AddField(page, "Code", T(Ids::EnterInviteCodeHint), FieldRule::Required);
    field->regex = "^[0-9]{10}$";
    field->notValidateRegexID = Parts::ApiId(Ids::InvalidInviteCode);
    painel->codeInputField = field;
    painel->ownCodeMenssage = Parts::ApiId(Ids::OwnInviteCode);
    painel->alertMenssage = AddText("Alert", page, "");
    painel->alertMenssage->color = {0.8f, 0.1f, 0.1f, 1};
    painel->confirmButton = AddButton("Confirm", page, T(Ids::Send));
    AddBackToMenu(page, modal);
    return painel;
}

// This page gets no back button; the window's close button is the one left to press.
Manager::ModalPainel* BuildAccepted(GameObject* root) {
    auto* page = Page(root, "Accepted");
    auto* painel = page->AddComponent<Manager::ModalPainel>();
    AddText("Text", page, T(Ids::InviteCodeAccepted));
    return painel;
}

GameObject* BuildInviteFriendsModal(GameObject* parent) {
    auto* root = GameObject::Create(Invites::InviteCodeDynamicLinkAvaliable::kWindowName, parent);
    root->AddComponent<engine::RectTransform>();
    auto* window = root->AddComponent<Manager::Window>();
    auto* modal = root->AddComponent<Manager::ModalManager>();
    modal->headerText = AddText("Header", root, T(Ids::InviteFriends));
    Manager::ModalManager::PainelsType pages;
    // The order is the Page enum's: menu 0, share 1, indications 2, how it works 3, rules 4, code
    // entry 5, accepted 6.
    pages.modalPainels.emplace_back(BuildMenu(root, modal));
    pages.modalPainels.emplace_back(BuildShare(root, modal));
    pages.modalPainels.emplace_back(BuildIndications(root, modal));
    pages.modalPainels.emplace_back(
        BuildTextPage(root, modal, "HowItWorks", Ids::InviteHowItWorks, Ids::InviteHowItWorksText));
    pages.modalPainels.emplace_back(
        BuildTextPage(root, modal, "Rules", Ids::InviteRules, Ids::InviteRulesText));
    pages.modalPainels.emplace_back(BuildCodeEntry(root, modal, window));
    pages.modalPainels.emplace_back(BuildAccepted(root));
    modal->painelsTypes = {pages};
    window->closeButton = AddButton("Close", root, T(Ids::Close));
    return root;
}

} // namespace

// The key is the constant the builder also gives to its root object.
void RegisterInviteWindows() {
    UI::WindowTemplates::Register(Invites::InviteCodeDynamicLinkAvaliable::kWindowName,
                                  BuildInviteFriendsModal);
}

} // namespace Kovalto::Content
