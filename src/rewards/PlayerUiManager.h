#pragma once
// Shows the signed-in player's points, lives and last level, and offers record operations for
// controls to bind to.
#include "engine/Component.h"
#include "engine/ui/Text.h"

#include <array>
#include <string>

namespace Kovalto {

class PlayerUiManager : public engine::ComponentOf<PlayerUiManager> {
public:
    // [0] points, [1] lives, [2] last level.
    std::array<engine::Ref<engine::Text>, 3> texts;

    void Start() override;
    void Update() override;
    void RemapRefs(const engine::RefRemapper& remap) override { remap.All(texts); }

    void GetPlayerPoints();
    void GetPlayerLifes();
    void GetPlayerLastLevel();
    void AddPlayerPoints(int points);
    void AddPlayerLifes(int lifes);
    void AddPlayerLastLevel(int level);
    void InviteCodeGenerator();
    // Pays under the bare "i_was_indicated_" key; no control is bound to it (the code panel and
    // the link receiver pay under the key with the code).
    void InsertInvitedCode(const std::string& code);
    void PixRequestByIndicationDB(const std::string& chave_pix);
    void RestartLevel();
};

} // namespace Kovalto
