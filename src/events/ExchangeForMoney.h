/*
 * Carries a money payout as an analytics payload. Each class writes its own fields into the
 * inherited parameter map when GetCustomerParameters is called, and the two derived classes then
 * call ExchangeForMoney's version, which adds the payout kind and amount and returns the map. The
 * returned reference points into the object, so it must not outlive it.
 */
#pragma once
// Money paid out for points or indications.
#include "src/events/CustomerParameter.h"

namespace Kovalto {

class ExchangeForMoney : public CustomerParameter {
public:
    enum class TypeExchangeForMoney { Pix = 0, Paypal = 1 };
    static const char* TypeName(TypeExchangeForMoney type) {
        // Whatever is not Pix reads as Paypal, so a third kind needs a branch here.
        return type == TypeExchangeForMoney::Pix ? "Pix" : "Paypal";
    }

    ExchangeForMoney(TypeExchangeForMoney typeExchangePointsFoMoney, float moneyTransfer)
        : typeExchangePointsFoMoney(typeExchangePointsFoMoney), moneyTransfer(moneyTransfer) {}
    CustomerParameters& GetCustomerParameters() override {
        AddCustomerParameter("typeExchange", std::string(TypeName(typeExchangePointsFoMoney)));
        AddCustomerParameter("moneyTransfer", moneyTransfer);
        return _customerParameters;
    }

    TypeExchangeForMoney typeExchangePointsFoMoney;
    float moneyTransfer;
};

class ExchangePointsForMoney : public ExchangeForMoney {
public:
    ExchangePointsForMoney(TypeExchangeForMoney type, float moneyTransfer, int pointsToTrade)
        : ExchangeForMoney(type, moneyTransfer), pointsToTrade(pointsToTrade) {}
    CustomerParameters& GetCustomerParameters() override {
        // A trade of 500 points for 2.5 by Pix gives pointsToTrade 500, then typeExchange "Pix"
        // and moneyTransfer 2.5.
        AddCustomerParameter("pointsToTrade", pointsToTrade);
        return ExchangeForMoney::GetCustomerParameters();
    }

    int pointsToTrade;
};

class ExchangeIndicationsForMoney : public ExchangeForMoney {
public:
    ExchangeIndicationsForMoney(TypeExchangeForMoney type, float moneyTransfer, int indications)
        : ExchangeForMoney(type, moneyTransfer), indicationsToTrade(indications) {}
    CustomerParameters& GetCustomerParameters() override {
        AddCustomerParameter("indicationsToTrade", indicationsToTrade);
        return ExchangeForMoney::GetCustomerParameters();
    }

    int indicationsToTrade;
};

} // namespace Kovalto
