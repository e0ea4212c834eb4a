/*
 * Supplies the table that links the text of each country code to its enum value, and reads and
 * writes the player's country as one preference. The table is the EnumNames specialization
 * declared in the header, so code that asks EnumNames for Countries gets its names from here. The
 * getter and the setter hold no state of their own and meet only in the key "CountryCode", which
 * both must spell alike.
 */
#include "src/storage/CountryManager.h"

#include "src/storage/PlayerPrefsExtensions.h"

using C = CountrySystem::CountryManager::Countries;

// The rows follow the enum's order, and since the enum starts at 1, a row's index is its country's
// number less one: AF is number 1 at index 0, BR number 32 at index 31 and ZW number 249 at index
// 248. So a country's number must not be used as an index as it stands. A new country needs an
// enum value, a row here and a higher countryCount, because a row beyond that count does not
// compile. Add it after ZW, since a place further up would renumber the countries behind it.
const std::array<Kovalto::Core::Extensions::EnumMember<C>, CountrySystem::CountryManager::countryCount>
    Kovalto::Core::Extensions::EnumNames<C>::members = {{
        // clang-format off
    {"AF", C::AF}, {"AX", C::AX}, {"AL", C::AL}, {"DZ", C::DZ}, {"AS", C::AS}, {"AD", C::AD}, {"AO", C::AO},
    {"AI", C::AI}, {"AQ", C::AQ}, {"AG", C::AG}, {"AR", C::AR}, {"AM", C::AM}, {"AW", C::AW}, {"AU", C::AU},
    {"AT", C::AT}, {"AZ", C::AZ}, {"BS", C::BS}, {"BH", C::BH}, {"BD", C::BD}, {"BB", C::BB}, {"BY", C::BY},
    {"BE", C::BE}, {"BZ", C::BZ}, {"BJ", C::BJ}, {"BM", C::BM}, {"BT", C::BT}, {"BO", C::BO}, {"BQ", C::BQ},
    {"BA", C::BA}, {"BW", C::BW}, {"BV", C::BV}, {"BR", C::BR}, {"IO", C::IO}, {"BN", C::BN}, {"BG", C::BG},
    {"BF", C::BF}, {"BI", C::BI}, {"CV", C::CV}, {"KH", C::KH}, {"CM", C::CM}, {"CA", C::CA}, {"KY", C::KY},
    {"CF", C::CF}, {"TD", C::TD}, {"CL", C::CL}, {"CN", C::CN}, {"CX", C::CX}, {"CC", C::CC}, {"CO", C::CO},
    {"KM", C::KM}, {"CG", C::CG}, {"CD", C::CD}, {"CK", C::CK}, {"CR", C::CR}, {"CI", C::CI}, {"HR", C::HR},
    {"CU", C::CU}, {"CW", C::CW}, {"CY", C::CY}, {"CZ", C::CZ}, {"DK", C::DK}, {"DJ", C::DJ}, {"DM", C::DM},
    {"DO", C::DO}, {"EC", C::EC}, {"EG", C::EG}, {"SV", C::SV}, {"GQ", C::GQ}, {"ER", C::ER}, {"EE", C::EE},
    {"ET", C::ET}, {"FK", C::FK}, {"FO", C::FO}, {"FJ", C::FJ}, {"FI", C::FI}, {"FR", C::FR}, {"GF", C::GF},
    {"PF", C::PF}, {"TF", C::TF}, {"GA", C::GA}, {"GM", C::GM}, {"GE", C::GE}, {"DE", C::DE}, {"GH", C::GH},
    {"GI", C::GI}, {"GR", C::GR}, {"GL", C::GL}, {"GD", C::GD}, {"GP", C::GP}, {"GU", C::GU}, {"GT", C::GT},
    {"GG", C::GG}, {"GN", C::GN}, {"GW", C::GW}, {"GY", C::GY}, {"HT", C::HT}, {"HM", C::HM}, {"VA", C::VA},
    {"HN", C::HN}, {"HK", C::HK}, {"HU", C::HU}, {"IS", C::IS}, {"IN", C::IN}, {"ID", C::ID}, {"IR", C::IR},
    {"IQ", C::IQ}, {"IE", C::IE}, {"IM", C::IM}, {"IL", C::IL}, {"IT", C::IT}, {"JM", C::JM}, {"JP", C::JP},
    {"JE", C::JE}, {"JO", C::JO}, {"KZ", C::KZ}, {"KE", C::KE}, {"KI", C::KI}, {"KP", C::KP}, {"KR", C::KR},
    {"KW", C::KW}, {"KG", C::KG}, {"LA", C::LA}, {"LV", C::LV}, {"LB", C::LB}, {"LS", C::LS}, {"LR", C::LR},
    {"LY", C::LY}, {"LI", C::LI}, {"LT", C::LT}, {"LU", C::LU}, {"MO", C::MO}, {"MK", C::MK}, {"MG", C::MG},
    {"MW", C::MW}, {"MY", C::MY}, {"MV", C::MV}, {"ML", C::ML}, {"MT", C::MT}, {"MH", C::MH}, {"MQ", C::MQ},
    {"MR", C::MR}, {"MU", C::MU}, {"YT", C::YT}, {"MX", C::MX}, {"FM", C::FM}, {"MD", C::MD}, {"MC", C::MC},
    {"MN", C::MN}, {"ME", C::ME}, {"MS", C::MS}, {"MA", C::MA}, {"MZ", C::MZ}, {"MM", C::MM}, {"NA", C::NA},
    {"NR", C::NR}, {"NP", C::NP}, {"NL", C::NL}, {"NC", C::NC}, {"NZ", C::NZ}, {"NI", C::NI}, {"NE", C::NE},
    {"NG", C::NG}, {"NU", C::NU}, {"NF", C::NF}, {"MP", C::MP}, {"NO", C::NO}, {"OM", C::OM}, {"PK", C::PK},
    {"PW", C::PW}, {"PS", C::PS}, {"PA", C::PA}, {"PG", C::PG}, {"PY", C::PY}, {"PE", C::PE}, {"PH", C::PH},
    {"PN", C::PN}, {"PL", C::PL}, {"PT", C::PT}, {"PR", C::PR}, {"QA", C::QA}, {"RE", C::RE}, {"RO", C::RO},
    {"RU", C::RU}, {"RW", C::RW}, {"BL", C::BL}, {"SH", C::SH}, {"KN", C::KN}, {"LC", C::LC}, {"MF", C::MF},
    {"PM", C::PM}, {"VC", C::VC}, {"WS", C::WS}, {"SM", C::SM}, {"ST", C::ST}, {"SA", C::SA}, {"SN", C::SN},
    {"RS", C::RS}, {"SC", C::SC}, {"SL", C::SL}, {"SG", C::SG}, {"SX", C::SX}, {"SK", C::SK}, {"SI", C::SI},
    {"SB", C::SB}, {"SO", C::SO}, {"ZA", C::ZA}, {"GS", C::GS}, {"SS", C::SS}, {"ES", C::ES}, {"LK", C::LK},
    {"SD", C::SD}, {"SR", C::SR}, {"SJ", C::SJ}, {"SZ", C::SZ}, {"SE", C::SE}, {"CH", C::CH}, {"SY", C::SY},
    {"TW", C::TW}, {"TJ", C::TJ}, {"TZ", C::TZ}, {"TH", C::TH}, {"TL", C::TL}, {"TG", C::TG}, {"TK", C::TK},
    {"TO", C::TO}, {"TT", C::TT}, {"TN", C::TN}, {"TR", C::TR}, {"TM", C::TM}, {"TC", C::TC}, {"TV", C::TV},
    {"UG", C::UG}, {"UA", C::UA}, {"AE", C::AE}, {"GB", C::GB}, {"US", C::US}, {"UM", C::UM}, {"UY", C::UY},
    {"UZ", C::UZ}, {"VU", C::VU}, {"VE", C::VE}, {"VN", C::VN}, {"VG", C::VG}, {"VI", C::VI}, {"WF", C::WF},
    {"EH", C::EH}, {"YE", C::YE}, {"ZM", C::ZM}, {"ZW", C::ZW},
        // clang-format on
    }};

namespace CountrySystem {

using Kovalto::Core::Extensions::PlayerPrefsExtensions;

// Reads the preference on each call and keeps no copy, so a change made through the setter shows
// at the next call. BR is the fallback handed to GetEnum, so a result of BR does not tell a player
// who chose it from one who has chosen nothing.
CountryManager::Countries CountryManager::currentCountryCode() {
    return PlayerPrefsExtensions::GetEnum<Countries>("CountryCode", Countries::BR);
}

// Does not call PlayerPrefs::Save() and raises no event, so code that shows the country has to
// read it again.
void CountryManager::currentCountryCode(Countries value) {
    PlayerPrefsExtensions::SetEnum("CountryCode", value);
}

} // namespace CountrySystem
