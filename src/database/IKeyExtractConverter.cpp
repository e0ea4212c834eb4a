/*
 * Sorts level keys into two report categories by their ending and builds the ordered list of
 * converters.
 */
#include "src/database/IKeyExtractConverter.h"

#include <algorithm>
#include <cctype>

namespace Kovalto::DataBase {

ConverterResult LevelKeyConvert::KeyConvertCheck(const std::string& key) const {
    if (key.find("level") == std::string::npos) return {};
    auto pos = key.rfind('_');
    std::string tail = pos == std::string::npos ? key : key.substr(pos + 1);
    // An empty tail passes all_of, so "level_" is normal like "level_12"; "level12" has no
    // underscore, is tested whole and comes out random.
    bool digits = std::all_of(tail.begin(), tail.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
    return {true, digits ? "normal_level" : "random_level"};
}

KeyConverterList DefaultKeyConverters() {
    // A key can match several converters, as "offerwall_level_3" does the first two, so order
    // matters to a caller that stops at the first match.
    return {std::make_shared<OfferwallKeyConvert>(),
            std::make_shared<LevelKeyConvert>(),
            std::make_shared<ConfirmedEmailKeyConvert>(),
            std::make_shared<IndicatedKeyConvert>(),
            std::make_shared<PixTransferKeyConvert>(),
            std::make_shared<DailyChallengeKeyConvert>(),
            std::make_shared<PageKeyConvert>()};
}

} // namespace Kovalto::DataBase
