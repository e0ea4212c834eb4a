/*
 * Listens to the postal-code field and, on a valid code, runs one lookup at a time whose reply
 * fills and locks the address fields. `_looking` is true from the start of a lookup until its
 * reply, its replacement or the component's destruction, and it decides whether a loading overlay
 * still has to be closed. Each overlay shown for a lookup is thus matched by one close.
 */
#include "src/cashout/CepCompleteInput.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/text/FormatError.h"
#include "src/backend/NetworkSettings.h"
#include "src/backend/ServerRequests.h"
#include "src/backend/UrlTemplate.h"
#include "src/ui/Loading.h"

#include <array>
#include <utility>

namespace Kovalto::CashOut {
namespace {

using Field = engine::Ref<Accounts::RegexInputField>;

// A value fills the field and locks it; an empty one unlocks it and keeps what was typed.
void FillField(const Field& field, const std::string& value) {
    if (!field) return;
    if (value.empty()) {
        field->SetReadOnly(false);
        return;
    }
    field->SetText(value);
    field->SetReadOnly(true);
}

} // namespace

// "SP" gives "São Paulo"; an unknown or empty code gives an empty name, which FillField treats as
// unknown, leaving the state field open for typing.
std::string CepCompleteInput::Address::ConverteUftoState() const {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 27> kStates = {{
        {"AC", "Acre"},
        {"AL", "Alagoas"},
        {"AP", "Amapá"},
        {"AM", "Amazonas"},
        {"BA", "Bahia"},
        {"CE", "Ceará"},
        {"DF", "Distrito Federal"},
        {"ES", "Espírito Santo"},
        {"GO", "Goiás"},
        {"MA", "Maranhão"},
        {"MT", "Mato Grosso"},
        {"MS", "Mato Grosso do Sul"},
        {"MG", "Minas Gerais"},
        {"PA", "Pará"},
        {"PB", "Paraíba"},
        {"PR", "Paraná"},
        {"PE", "Pernambuco"},
        {"PI", "Piauí"},
        {"RJ", "Rio de Janeiro"},
        {"RN", "Rio Grande do Norte"},
        {"RS", "Rio Grande do Sul"},
        {"RO", "Rondônia"},
        {"RR", "Roraima"},
        {"SC", "Santa Catarina"},
        {"SP", "São Paulo"},
        {"SE", "Sergipe"},
        {"TO", "Tocantíns"},
    }};
    for (auto& [code, name] : kStates)
        if (code == uf) return std::string(name);
    return {};
}

void CepCompleteInput::Address::Read(const Networking::JsonObject& o) {
    o.Field("cep", cep);
    o.Field("logradouro", logradouro);
    o.Field("complemento", complemento);
    o.Field("bairro", bairro);
    o.Field("localidade", localidade);
    o.Field("uf", uf);
    o.Field("ibge", ibge);
    o.Field("gia", gia);
    o.Field("ddd", ddd);
    o.Field("siafi", siafi);
    // Derived rather than read from the reply, so it has to come after `uf` has been read.
    estado = ConverteUftoState();
}

void CepCompleteInput::Start() {
    if (!cepInput) return;
    engine::Ref<CepCompleteInput> self(this);
    // The ids are kept so that OnDestroy can take the listeners off again; the field may outlive
    // this component.
    _validListener = cepInput->onValidateSucess.AddListener([self] {
        if (auto* me = self.get()) me->OnCepValid();
    });
    _invalidListener = cepInput->onValidateNotSucess.AddListener([self] {
        if (auto* me = self.get()) me->OnCepNotValid();
    });
}

void CepCompleteInput::OnDestroy() {
    if (cepInput) {
        cepInput->onValidateSucess.RemoveListener(_validListener);
        cepInput->onValidateNotSucess.RemoveListener(_invalidListener);
    }
    _validListener = _invalidListener = 0;
    // The lookup dies with this component; its overlay must not stay behind.
    if (_looking && showLoading) Loading::CloseLoading();
    // Cleared after the check above, which needs to know whether an overlay is still open.
    _looking = false;
}

// A copied component arrives with the source's listener ids and lookup state, neither of which
// belongs to it. Its own listeners are registered later by Start.
void CepCompleteInput::RemapRefs(const engine::RefRemapper& map) {
    Accounts::RegexInputField* before = cepInput.get();
    map(cepInput);
    // A changed target is the copied field, whose copied listeners would still call the source
    // component. An unchanged target is the field the source itself listens to, so its listeners
    // must stay.
    if (cepInput && cepInput.get() != before) {
        cepInput->onValidateSucess.RemoveListener(_validListener);
        cepInput->onValidateNotSucess.RemoveListener(_invalidListener);
    }
    // Zeroed in both cases, so that destroying the copy does not remove listeners registered by
    // the source.
    _validListener = _invalidListener = 0;
    for (Field* f : {&streetInput, &complementInput, &neighborhoodInput, &placeInput, &provinceInput, &ufInput})
        map(*f);
    // The running lookup and its overlay belong to the source; keeping the flag would make the
    // copy close an overlay it never opened.
    _looking = false;
    _lookup = {};
}

void CepCompleteInput::OnCepValid() {
    if (!cepInput) return;
    std::string url;
    try {
        // The code is escaped into the path: "12345-678" gives "/ws/12345-678/json/" behind the
        // configured host. This happens before any overlay is shown, so the error path has nothing
        // to undo.
        url = Networking::NetworkSettings::Instance().postalCodeUrl +
              Networking::UrlTemplate::Apply(kLookupPath, {cepInput->text()});
    } catch (const engine::FormatError& e) {
        engine::Log::Error(std::string("The postal-code lookup address could not be built: ") + e.what());
        return;
    }
    // A newer code replaces a lookup still on its way.
    if (_looking) {
        // A stopped lookup no longer reaches Finish, so its overlay is closed here before the new
        // one is shown.
        _lookup.Stop();
        if (showLoading) Loading::CloseLoading();
    }
    if (showLoading) Loading::ShowLoading();
    // Set before the routine starts: were a reply to arrive during the start, setting it
    // afterwards would leave it true with no lookup running.
    _looking = true;
    engine::Ref<CepCompleteInput> self(this);
    _lookup = StartRoutine(Networking::ServerRequests::ClassRequestURL<Address>(
        std::move(url), [self](Networking::ServerResult<Address> result) {
            auto* me = self.get();
            // With the component gone there are no fields to fill, and OnDestroy has already
            // closed the overlay.
            if (!me) return;
            // A success without a parsed result counts as a failure too. The address fields are
            // then left as they were, but Finish still runs so the overlay goes away.
            if (result.isSuccess && result.result)
                me->Fill(*result.result);
            else
                engine::Log::Warning("The postal-code lookup failed: " + result.error);
            me->Finish();
        }));
}

void CepCompleteInput::Finish() {
    _looking = false;
    if (showLoading) Loading::CloseLoading();
}

// The reply's code is not written back, so filling never touches the input whose validation
// started the lookup. A reply with a town but no street locks the town field and leaves the street
// open with whatever was typed.
void CepCompleteInput::Fill(const Address& address) {
    FillField(streetInput, address.logradouro);
    FillField(provinceInput, address.estado);
    FillField(complementInput, address.complemento);
    FillField(neighborhoodInput, address.bairro);
    FillField(placeInput, address.localidade);
    FillField(ufInput, address.uf);
}

void CepCompleteInput::OnCepNotValid() {
    SetEditable();
}

// Only the lock is lifted; texts filled in by an earlier lookup stay for the player to edit.
void CepCompleteInput::SetEditable() {
    for (Field* f : {&streetInput, &complementInput, &neighborhoodInput, &placeInput, &provinceInput, &ufInput})
        if (*f) (*f)->SetReadOnly(false);
}

} // namespace Kovalto::CashOut
