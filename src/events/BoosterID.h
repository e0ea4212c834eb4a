/*
 * Names a booster and the level it belongs to as two analytics parameters.
 */
#pragma once
#include "src/events/CustomerParameter.h"

#include <string>

namespace Kovalto {

class BoosterID : public CustomerParameter {
public:
    BoosterID(std::string boosterId, std::string levelId)
        : boosterId(std::move(boosterId)), levelId(std::move(levelId)) {}
    CustomerParameters& GetCustomerParameters() override {
        // Both values are written again at each call, so changes to the public fields show up
        // without duplicate keys.
        AddCustomerParameter("boosterId", boosterId);
        AddCustomerParameter("levelId", levelId);
        return _customerParameters;
    }

    std::string boosterId;
    std::string levelId;
};

} // namespace Kovalto
