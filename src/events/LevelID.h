/*
 * Payload naming one level: GetCustomerParameters adds levelId to the inherited map and returns
 * that map, which LevelData extends.
 */
#pragma once
#include "src/events/CustomerParameter.h"

#include <string>

namespace Kovalto {

class LevelID : public CustomerParameter {
public:
    explicit LevelID(std::string levelId) : levelId(std::move(levelId)) {}
    CustomerParameters& GetCustomerParameters() override {
        AddCustomerParameter("levelId", levelId);
        return _customerParameters;
    }

    std::string levelId;
};

} // namespace Kovalto
