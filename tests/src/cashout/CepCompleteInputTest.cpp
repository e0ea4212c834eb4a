/*
 * Drives the postal-code autofill with HTTP lookups against the test's own server. The fixture
 * puts seven inputs and the component on one object, links them and redirects the shared network
 * settings to that server. A test then ends an edit in the code field, waits until the loading
 * overlay is gone, and reads the texts and read-only flags of the six address fields.
 */
#include "content/templates/FormFields.h"
#include "content/templates/Templates.h"
#include "engine/GameObject.h"
#include "src/backend/NetworkSettings.h"
#include "src/cashout/CepCompleteInput.h"
#include "src/ui/Loading.h"
#include "tests/support/NetTest.h"

namespace {

using Kovalto::Accounts::RegexInputField;
using Kovalto::CashOut::CepCompleteInput;
using Kovalto::Content::FieldRule;

class CepCompleteInputTest : public mirel::test::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        Kovalto::Content::RegisterTemplates();
        PointAt(server->BaseUrl());
        auto* root = engine::GameObject::Create("Address");
        auto add = [&](const char* name, FieldRule rule) {
            return Kovalto::Content::AddField(root, name, "", rule);
        };
        cep = add("Cep", FieldRule::Cep);
        complete = root->AddComponent<CepCompleteInput>();
        complete->cepInput = cep;
        complete->streetInput = street = add("Street", FieldRule::Required);
        complete->complementInput = complement = add("Complement", FieldRule::Optional);
        complete->neighborhoodInput = neighborhood = add("Neighborhood", FieldRule::Required);
        complete->placeInput = city = add("City", FieldRule::Required);
        complete->provinceInput = state = add("State", FieldRule::Required);
        complete->ufInput = uf = add("Uf", FieldRule::Required);
        Frames(1);
    }
    // Instance() is taken by value here, so the changed URL takes effect only through SetInstance.
    // The other settings are carried over as they were.
    static void PointAt(const std::string& base) {
        auto settings = Kovalto::Networking::NetworkSettings::Instance();
        settings.postalCodeUrl = base;
        Kovalto::Networking::NetworkSettings::SetInstance(settings);
    }
    std::vector<RegexInputField*> AddressFields() const { return {street, complement, neighborhood, city, state, uf}; }
    // Types the code and waits for the lookup to end.
    void TypeCep(const std::string& text) {
        // The edit has to raise the overlay before it returns; otherwise the wait below would end
        // at once and the fields would be read too early.
        cep->inputField()->SetTextAndEndEdit(text);
        ASSERT_TRUE(RunUntil([] { return !Kovalto::Loading::isShowing(); }));
    }
    static bool Locked(RegexInputField* f) { return f->inputField()->readOnly; }

    RegexInputField *cep, *street, *complement, *neighborhood, *city, *state, *uf;
    CepCompleteInput* complete;
};

TEST_F(CepCompleteInputTest, AKnownCodeFillsTheAddressAndLocksWhatItFilled) {
    cep->inputField()->SetTextAndEndEdit("01001000");
    EXPECT_TRUE(Kovalto::Loading::isShowing());
    ASSERT_TRUE(RunUntil([] { return !Kovalto::Loading::isShowing(); }));
    EXPECT_EQ(street->text(), "Praça da Sé");
    EXPECT_EQ(complement->text(), "lado ímpar");
    EXPECT_EQ(neighborhood->text(), "Sé");
    EXPECT_EQ(city->text(), "São Paulo");
    EXPECT_EQ(state->text(), "São Paulo");
    EXPECT_EQ(uf->text(), "SP");
    for (auto* f : AddressFields())
        EXPECT_TRUE(Locked(f)) << f->gameObject()->name;
    // A locked field refuses the edit and reports false. The request below shows that the eight
    // typed digits go out with a hyphen, 01001-000.
    EXPECT_FALSE(street->inputField()->SetTextAndEndEdit("Outra rua"));
    EXPECT_EQ(server->RequestLog().back(), "GET /ws/01001-000/json/");

    // An invalid code hands every field back to the player, texts kept.
    cep->inputField()->SetTextAndEndEdit("0100");
    // No wait is needed: four digits start no lookup, and the fields are unlocked within the edit
    // call itself.
    for (auto* f : AddressFields())
        EXPECT_FALSE(Locked(f)) << f->gameObject()->name;
    EXPECT_EQ(street->text(), "Praça da Sé");
}

TEST_F(CepCompleteInputTest, AnEmptyValueLeavesItsFieldEditableWithWhatWasTyped) {
    // Typed before the lookup, so the test can tell a kept text from an overwritten one. Locking
    // is decided per field: the street is locked while the complement stays open.
    complement->inputField()->SetTextAndEndEdit("Sala 3");
    TypeCep("20040002");
    EXPECT_EQ(city->text(), "Rio de Janeiro");
    EXPECT_EQ(state->text(), "Rio de Janeiro");
    EXPECT_TRUE(Locked(street));
    EXPECT_FALSE(Locked(complement));
    EXPECT_EQ(complement->text(), "Sala 3");
}

TEST_F(CepCompleteInputTest, AFailedLookupChangesNoFieldAndClosesTheOverlay) {
    street->inputField()->SetTextAndEndEdit("Rua A");
    // Nothing listens on this port, so the lookup fails without a reply. The text typed above must
    // survive it.
    PointAt("http://127.0.0.1:" + std::to_string(ClosedPort()));
    TypeCep("01001000");
    EXPECT_EQ(street->text(), "Rua A");
    for (auto* f : AddressFields())
        EXPECT_FALSE(Locked(f));
    EXPECT_TRUE(log.Contains("The postal-code lookup failed"));
}

TEST_F(CepCompleteInputTest, StateNamesNeedTheExactCode) {
    CepCompleteInput::Address a;
    // Matching is exact: lower case, a trailing space, an unknown code and an empty one give an
    // empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"TO", "Tocantíns"}, {"SP", "São Paulo"}, {"AP", "Amapá"}, {"sp", ""}, {"", ""}, {"XX", ""}, {"SP ", ""}};
    for (auto& [code, name] : cases) {
        a.uf = code;
        EXPECT_EQ(a.ConverteUftoState(), name) << code;
    }
}

} // namespace
