#pragma once
// The statement screen: the points ledger as a short list for people (level wins folded into one
// line, the email confirmation into another, every other entry on its own), sorted by date, with
// coloured amounts and the total.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/text/DateTime.h"
#include "src/core/Row.h"
#include "src/core/Table.h"
#include "src/database/ExtractPoints.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kovalto::Rewards {

class ExtractPointsManager : public engine::ComponentOf<ExtractPointsManager> {
public:
    enum class TypePoints { None = 0, Level = 1, ConfirmEmail = 2, OfferWall = 3, IWasIndicated = 4 };

    struct ExtractUserData {
        engine::DateTime date;
        std::string desc;
        int64_t points = 0; // a fold of int entries: exact in 64 bits
    };

    std::string popupName;
    engine::Ref<engine::GameObject> painel;
    engine::Ref<Table> tablePoints;
    engine::Ref<Row> resultRow;

    void Start() override;
    void RemapRefs(const engine::RefRemapper& remap) override;

    static TypePoints GetTypePoints(const std::string& type);
    static std::vector<ExtractUserData> ConverExtractPointsToUser(const DataBase::ExtractPoints& extractPoints);
    void LoadExtractPoints(const DataBase::ExtractPoints& extractPoints);
    void ShowPopupNoExtract();
    // The amount as the screen colours it: red for debits, green with a plus sign otherwise.
    static std::string PointsText(int64_t points);
};

} // namespace Kovalto::Rewards
