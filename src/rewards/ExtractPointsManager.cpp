/*
 * Start asks the database for the current player's ledger and, on success, hands it to
 * LoadExtractPoints or shows a notice when there is none. ConverExtractPointsToUser turns raw
 * entries into display lines, choosing by the text of each key, and LoadExtractPoints fills the
 * table and the total from those lines. The reply holds a reference to the screen and tests it
 * before use, as the screen may close while the request runs.
 */
#include "src/rewards/ExtractPointsManager.h"

#include "engine/Log.h"
#include "engine/text/Text.h"
#include "src/core/MirelUtility.h"
#include "src/database/DB_Controller.h"
#include "src/database/Player.h"
#include "src/ui/Loading.h"
#include "src/ui/MirelGUIStyle.h"
#include "src/ui/PopupManager.h"
#include "src/ui/WindowManager.h"

#include <algorithm>
#include <map>

namespace Kovalto::Rewards {

using Manager::Popup::ButtonStyle;
using Manager::Popup::PopupManager;
using Manager::Popup::PopupStyle;

namespace {
std::string FormatOr(const std::string& templ, int value) {
    auto r = engine::Format(templ, value);
    // A template that cannot be formatted is shown as it stands, placeholder included.
    return r.ok ? r.text : templ;
}
} // namespace

void ExtractPointsManager::Start() {
    Loading::ShowLoading();
    auto player = DataBase::Player::current;
    if (!DataBase::DB_Controller::dbSchema || !player) {
        Loading::CloseLoading();
        engine::Log::Error("The statement needs a signed-in player");
        MirelGUIStyle::ShowPopupError(popupName);
        return;
    }
    engine::Ref<ExtractPointsManager> self(this);
    DataBase::DB_Controller::dbSchema->GetExtractPoints(
        player->id, [self](const DataBase::ServerResult<std::shared_ptr<DataBase::ExtractPoints>>& result) {
            // Closed before the screen is tested, so the overlay goes away even when the screen no
            // longer exists.
            Loading::CloseLoading();
            auto* me = self.get();
            if (!result.isSuccess) {
                engine::Log::Error(result.Message());
                Manager::WindowManager::CloseActiveWindows();
                MirelGUIStyle::ShowPopupError(me ? me->popupName : "");
                return;
            }
            if (!me) return;
            // A successful reply with a null result means the player has no ledger yet, which is
            // not an error.
            if (result.result) me->LoadExtractPoints(*result.result);
            else me->ShowPopupNoExtract();
        });
}

void ExtractPointsManager::RemapRefs(const engine::RefRemapper& remap) {
    remap(painel);
    remap(tablePoints);
    remap(resultRow);
}

ExtractPointsManager::TypePoints ExtractPointsManager::GetTypePoints(const std::string& type) {
    // The markers are searched anywhere in the key and the first match wins, so a key holding both
    // "level_" and "offerwall_" counts as Level.
    if (type.find("level_") != std::string::npos) return TypePoints::Level;
    if (type.find("confirmed_email") != std::string::npos) return TypePoints::ConfirmEmail;
    if (type.find("offerwall_") != std::string::npos) return TypePoints::OfferWall;
    if (type.find("i_was_indicated") != std::string::npos) return TypePoints::IWasIndicated;
    return TypePoints::None;
}

std::vector<ExtractPointsManager::ExtractUserData>
ExtractPointsManager::ConverExtractPointsToUser(const DataBase::ExtractPoints& extractPoints) {
    // The map sorts by key, so this list keeps the order in which lines were first added.
    std::vector<std::string> order;
    std::map<std::string, ExtractUserData> lines;
    auto add = [&](const std::string& key, ExtractUserData line) {
        order.push_back(key);
        lines.emplace(key, std::move(line));
    };
    for (auto& [key, entry] : extractPoints.data_extract) {
        auto t = MirelUtility::TimestampToDateTime(entry.date);
        switch (GetTypePoints(key)) {
        case TypePoints::Level: {
            auto it = lines.find("Level");
            if (it == lines.end()) {
                add("Level", {t, "Pontos recebidos dos níveis", entry.point_received});
            } else {
                // Three level entries of 1 point each become one line of 3 points, dated by the
                // latest of them.
                it->second.points += entry.point_received;
                if (t > it->second.date) it->second.date = t;
            }
            break;
        }
        case TypePoints::ConfirmEmail:
            // Only the first confirmation met makes a line; later ones add no points and leave its
            // date alone.
            if (!lines.count("ConfirmEmail"))
                add("ConfirmEmail", {t, FormatOr("Ganhou + {0} pontos", entry.point_received), entry.point_received});
            break;
        case TypePoints::IWasIndicated:
            add(key, {t, FormatOr("Ganhou +{0} pontos por indicação", entry.point_received), entry.point_received});
            break;
        case TypePoints::OfferWall:
        case TypePoints::None: add(key, {t, entry.desc, entry.point_received}); break;
        default: engine::Log::Error("Erro inesperado ao converter data"); break;
        }
    }
    std::vector<ExtractUserData> out;
    for (auto& key : order) out.push_back(lines.at(key));
    // Oldest first; the stable sort leaves lines with equal dates in the order they were added.
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.date < b.date; });
    return out;
}

std::string ExtractPointsManager::PointsText(int64_t points) {
    // The minus sign comes from the number itself, so -5 reads "-5" in red, while 5 needs the plus
    // added and reads "+5" in green.
    if (points < 0) return "<color=red>" + std::to_string(points) + "</color>";
    return "<color=green>+" + std::to_string(points) + "</color>";
}

void ExtractPointsManager::LoadExtractPoints(const DataBase::ExtractPoints& extractPoints) {
    auto lines = ConverExtractPointsToUser(extractPoints);
    if (tablePoints) tablePoints->RemoveAll();
    int64_t total = 0;
    // Summed over the folded lines, so the total agrees with the table, and written even when
    // there is no table to fill.
    for (auto& line : lines) total += line.points;
    if (resultRow) resultRow->SetRowText(0, std::to_string(total));
    if (!tablePoints) return;
    for (auto& line : lines) {
        // A line of zero points is left out of the table and cannot change the total.
        if (line.points == 0) continue;
        auto* row = tablePoints->AddRow();
        row->SetRowText(0, line.date.ToString());
        row->SetRowText(1, line.desc);
        row->SetRowText(2, PointsText(line.points));
    }
}

void ExtractPointsManager::ShowPopupNoExtract() {
    PopupStyle style("Você ainda não tem extrato disponível!\nContinue jogando e tente novamente mais tarde.", "Atenção!",
                     {ButtonStyle("Entendi", [] { PopupManager::Close(); })});
    PopupManager::Show(style, popupName);
}

} // namespace Kovalto::Rewards
