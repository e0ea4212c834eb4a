/*
 * Copies points, lives and last level from the current player's record into three labels, once at
 * start and again every frame. The remaining methods pass a control's action on to the record and
 * do not touch the labels; a changed value appears at the next Update. Nearly all of them do
 * nothing without a player.
 */
#include "src/rewards/PlayerUiManager.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "src/database/Player.h"
#include "src/ui/Loading.h"

namespace Kovalto {

using DataBase::Player;

namespace {
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}
} // namespace

void PlayerUiManager::Start() {
    auto player = Player::current;
    if (!player) {
        engine::Log::Warning("PlayerUiManager: no player signed in.");
        return;
    }
    SetText(texts[0], player->GetPointsUi());
    SetText(texts[1], player->GetLifesUi());
    SetText(texts[2], player->GetLastLevelUi());
    engine::Log::Info(player->id);
    (void)player->GetExtractPoints();
}

void PlayerUiManager::Update() {
    GetPlayerPoints();
    GetPlayerLifes();
    GetPlayerLastLevel();
}

void PlayerUiManager::GetPlayerPoints() {
    // Without a player the label keeps its last text rather than being cleared.
    if (Player::current) SetText(texts[0], Player::current->GetPointsUi());
}

void PlayerUiManager::GetPlayerLifes() {
    if (Player::current) SetText(texts[1], Player::current->GetLifesUi());
}

void PlayerUiManager::GetPlayerLastLevel() {
    if (Player::current) SetText(texts[2], Player::current->GetLastLevelUi());
}

void PlayerUiManager::AddPlayerPoints(int points) {
    if (!Player::current) return;
    // The random number sets the ledger keys apart, and the "level_" prefix makes the statement
    // fold these points into its level line.
    Player::current->SetPointsDB(points, "level_" + std::to_string(engine::Random::Range(0, 9999999)),
                                 "Jogou o level");
}

void PlayerUiManager::AddPlayerLifes(int lifes) {
    if (Player::current) Player::current->SetLifesDB(lifes);
}

void PlayerUiManager::AddPlayerLastLevel(int level) {
    if (Player::current) Player::current->SetLastLevelDB(level);
}

void PlayerUiManager::InviteCodeGenerator() {
    if (Player::current) Player::current->GenerateInviteCodeDB(nullptr);
}

void PlayerUiManager::InsertInvitedCode(const std::string& code) {
    auto player = Player::current;
    if (!player) return;
    Loading::ShowLoading();
    // The overlay closes whatever the outcome, since the reply is not examined here.
    player->InsertInvitedCodeDB(code, 40, "i_was_indicated_", "Pontos por indicação",
                                [](const DataBase::ServerResultBase&) { Loading::CloseLoading(); });
}

void PlayerUiManager::PixRequestByIndicationDB(const std::string&) {}

void PlayerUiManager::RestartLevel() {
    // Loads the scene at index 1, whichever scene is current.
    engine::SceneManager::LoadScene(1);
}

} // namespace Kovalto
