#pragma once
// The points ledger: gain key -> entry. The balance is the sum of the entries.
#include "src/database/ExtractData.h"

#include <map>
#include <string>

namespace Kovalto::DataBase {

class ExtractPoints {
public:
    int GetSumPointsExtract() const;

    // Byte-wise key order, which is the order the database returns these (non-numeric) keys in.
    std::map<std::string, ExtractData> data_extract;
};

void to_json(nlohmann::json& j, const ExtractPoints& e);
void from_json(const nlohmann::json& j, ExtractPoints& e);

} // namespace Kovalto::DataBase
