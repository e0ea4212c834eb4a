/*
 * Builds the product catalogue window and the delivery form in code. The catalogue builder reads
 * the products from the bundled asset and hands them to the Products component together with a
 * table and its hidden template row. That component also receives the name of the delivery form,
 * which links the two windows. The form builder creates eleven inputs with their rules and shares
 * them between two components: the form gets all of them, the postcode completion gets six.
 */
#include "content/templates/ProductsWindows.h"

#include "content/templates/FormFields.h"
#include "content/templates/TemplateParts.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/cashout/CepCompleteInput.h"
#include "src/cashout/Products.h"
#include "src/cashout/ProductsForm.h"
#include "src/core/Table.h"
#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"
#include "src/ui/LockButton.h"
#include "src/ui/Window.h"

namespace Kovalto::Content {
namespace {

using engine::GameObject;
namespace Ids = StringIds::API;
using Parts::AddButton;
using Parts::AddText;
constexpr auto T = Parts::ApiText;

// The catalogue shipped with the app; a product without an id or a price is left out.
std::vector<Networking::Product> Catalogue() {
    std::vector<Networking::Product> out;
    auto json = engine::Resources::LoadJson("Data/Products");
    // The checks run from left to right, so the result is dereferenced only once it is known to be
    // there. If the list is missing, the caller gets an empty catalogue and the log gets an error.
    if (!json || !json->contains("products") || !(*json)["products"].is_array()) {
        engine::Log::Error("The product catalogue \"Data/Products\" is missing or has no product list");
        return out;
    }
    for (const auto& p : (*json)["products"]) {
        Networking::Product product;
        // A missing key falls back to 0 or to an empty text. For id and price the check below then
        // rejects the entry: one with id 7 and no price gets price 0, is logged in full and
        // skipped. A missing description or icon is let through.
        product.id = p.value("id", 0);
        product.price = p.value("price", 0);
        product.description = p.value("description", std::string());
        product.icon = p.value("icon", std::string());
        if (product.id <= 0 || product.price <= 0) {
            engine::Log::Error("A product of the catalogue has no id or no price: " + p.dump());
            continue;
        }
        out.push_back(std::move(product));
    }
    return out;
}

} // namespace

GameObject* BuildProductsWindow(GameObject* parent) {
    auto* root = GameObject::Create("ProductsWindow", parent);
    auto* window = root->AddComponent<Manager::Window>();
    AddText("Title", root, T(Ids::ProductsTitle));

    auto* list = GameObject::Create("List", root);
    auto* content = GameObject::Create("Rows", list);
    auto* table = list->AddComponent<Table>();
    table->content = content;
    auto* templ = GameObject::Create("ProductRow", content);
    auto* row = templ->AddComponent<Row>();
    // The row knows images[0] as the icon, texts[0] as the description and texts[1] as the price
    // value. The unit label is left out of the list, so it keeps its fixed wording.
    row->images.emplace_back(GameObject::Create("Icon", templ)->AddComponent<engine::Image>());
    row->texts.emplace_back(AddText("Description", templ, ""));
    auto* price = GameObject::Create("Price", templ);
    row->texts.emplace_back(AddText("Value", price, ""));
    AddText("Unit", price, T(Ids::ProductsPoints));
    auto* exchange = AddButton("Exchange", templ, T(Ids::ProductsExchange));
    auto* lock = exchange->gameObject()->AddComponent<LockButton>();
    // Only the mode and the kind of comparison are set here. No price is given, because the
    // template row stands for no product yet.
    lock->lockIfPref = true;
    lock->typeCheck = LockButton::TypeCheck::greater_equal;
    table->templateRows.emplace_back(row);
    templ->SetActive(false);

    auto* products = root->AddComponent<CashOut::Products>();
    products->table = table;
    // The asset is read while the window is being built, so a window that already exists keeps the
    // list it was given.
    products->products = Catalogue();
    // The same text as the root name in BuildProductsFormWindow. Nothing ties the two literals
    // together, so rename both at once.
    products->nextWindowName = "ProductsFormWindow";
    products->warningPopupMenssage = T(Ids::ProductsAlreadyExchanged);

    window->closeButton = AddButton("Close", root, T(Ids::Back));
    return root;
}

GameObject* BuildProductsFormWindow(GameObject* parent) {
    auto* root = GameObject::Create("ProductsFormWindow", parent);
    auto* window = root->AddComponent<Manager::Window>();
    AddText("Title", root, T(Ids::DeliveryTitle));
    auto* fields = GameObject::Create("Fields", root);
    // Adds one input under "Fields" per call, so the order of the calls below is also the order of
    // the children.
    auto field = [&](const char* name, int placeholder, FieldRule rule) {
        return AddField(fields, name, T(placeholder), rule);
    };
    auto* name = field("Name", Ids::FieldName, FieldRule::Name);
    auto* email = field("Email", Ids::FieldEmail, FieldRule::Email);
    auto* cep = field("Cep", Ids::FieldCep, FieldRule::Cep);
    auto* city = field("City", Ids::FieldCity, FieldRule::Required);
    auto* state = field("State", Ids::FieldState, FieldRule::Required);
    auto* address = field("Address", Ids::FieldAddress, FieldRule::Required);
    auto* number = field("Number", Ids::FieldNumber, FieldRule::Number);
    auto* neighborhood = field("Neighborhood", Ids::FieldNeighborhood, FieldRule::Required);
    auto* complement = field("Complement", Ids::FieldComplement, FieldRule::Optional);
    auto* reference = field("ReferencePoint", Ids::FieldReferencePoint, FieldRule::Optional);
    auto* phone = field("Phone", Ids::KeyPhone, FieldRule::Phone);

    auto* form = root->AddComponent<CashOut::ProductsForm>();
    // The optional inputs are in the list too. A new field has to be added here as well, otherwise
    // the form does not know about it.
    form->regexInputFields = {name,   email,        cep,        city,      state, address,
                              number, neighborhood, complement, reference, phone};
    form->alertText = AddText("Alert", root, "");
    form->alertText->color = {0.8f, 0.1f, 0.1f, 1};
    form->confirmButton = AddButton("Send", root, T(Ids::Send));
    form->successMenssage = T(Ids::ProductOrderSent);
    form->notSucessMenssage = T(Ids::ProductOrderFailed);

    auto* complete = root->AddComponent<CashOut::CepCompleteInput>();
    // The completion uses its own terms: street is the Address field, place is City and province
    // is State. These are the same input objects the form holds, so a text filled in here is what
    // the form sees. The house number is not among them, since a postcode does not supply it.
    complete->cepInput = cep;
    complete->streetInput = address;
    complete->complementInput = complement;
    complete->neighborhoodInput = neighborhood;
    complete->placeInput = city;
    complete->provinceInput = state;

    window->closeButton = AddButton("Close", root, T(Ids::Back));
    return root;
}

} // namespace Kovalto::Content
