#pragma once
// Beside an address form: once the postal-code (CEP) field holds a valid code, asks the public
// lookup service for the address and fills the fields it knows, making them read-only; a field
// the reply leaves empty stays editable. An invalid code makes every address field editable again.
#include "engine/Component.h"
#include "src/accounts/RegexInputField.h"
#include "src/backend/JsonReader.h"
#include "src/backend/ServerResult.h"

#include <string>

namespace Kovalto::CashOut {

class CepCompleteInput : public engine::ComponentOf<CepCompleteInput> {
public:
    // The lookup reply; `estado` is the state's name for `uf`.
    struct Address {
        std::string cep, logradouro, complemento, bairro, localidade, uf, ibge, gia, ddd, siafi;
        std::string estado;

        // Exact two-letter codes only ("sp" has no name).
        std::string ConverteUftoState() const;
        void Read(const Networking::JsonObject& o);
    };

    static constexpr const char* kLookupPath = "/ws/{0}/json/";

    bool showLoading = true;
    engine::Ref<Accounts::RegexInputField> cepInput;
    engine::Ref<Accounts::RegexInputField> streetInput;
    engine::Ref<Accounts::RegexInputField> complementInput;
    engine::Ref<Accounts::RegexInputField> neighborhoodInput;
    engine::Ref<Accounts::RegexInputField> placeInput;
    engine::Ref<Accounts::RegexInputField> provinceInput;
    engine::Ref<Accounts::RegexInputField> ufInput;

    void Start() override;
    void OnDestroy() override;
    void RemapRefs(const engine::RefRemapper& map) override;

    void OnCepValid();
    void OnCepNotValid();
    void Fill(const Address& address);

private:
    void SetEditable();
    void Finish();
    int _validListener = 0;
    int _invalidListener = 0;
    bool _looking = false;
    engine::RoutineHandle _lookup;
};

} // namespace Kovalto::CashOut
