#pragma once
// A form that withdraws a whole balance kept by the backend (check-in, watch and earn) by Pix: it
// asks for the balance when it opens and shows it; confirm sends the player's Pix data with exactly
// the cents shown, and stays disabled until the balance arrived and while a request is on its way.
// The backend decides and answers with the status text the player reads.
#include "engine/ui/Text.h"
#include "src/backend/ServerResult.h"
#include "src/cashout/PixTradeForm.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Kovalto::CashOut {

class PixBalanceWithdrawForm : public PixTradeForm {
public:
    static constexpr const char* kServerErrorHeader = "Erro no servidor!";
    static constexpr const char* kServerErrorText = "Ocorreu um erro! Tente novamente mais tarde.";
    static constexpr const char* kOpenErrorHeader = "Erro!";
    static constexpr const char* kOpenErrorText = "Erro ao abrir Saque. Tente novamente mais tarde.";
    static constexpr const char* kSuccessHeader = "Sucesso!";
    static constexpr const char* kFailureHeader = "Falha!";
    // Balances above this are not believed (and would lose cents in the request's float).
    static constexpr int64_t kMaxCents = 10'000'000;

    engine::Ref<engine::Text> balanceTMP;

    void Start() override;
    void RemapRefs(const engine::RefRemapper& map) override;
    // Fields: 0 name, 1 email, 2 phone; the key comes from the current key field.
    void SendMenssage(const std::vector<std::string>& values) override;

    // A balance from the backend in whole cents: empty when it is not a number from 0 to kMaxCents.
    static std::optional<int64_t> Cents(double balance);
    // "Sacar\nR$ 7,50"
    static std::string BalanceText(int64_t cents);
    bool balanceArrived() const { return _cents.has_value(); }

protected:
    struct Balance {
        bool transportOk = false;
        bool success = false;
        double value = 0;
    };
    struct Withdrawal {
        bool transportOk = false;
        bool success = false;
        std::string status;
    };
    virtual void RequestBalance(const std::string& playerId, std::function<void(Balance)> done) = 0;
    virtual void RequestWithdrawal(const std::string& playerId, const Networking::PixUser& user, float value,
                                   std::function<void(Withdrawal)> done) = 0;

private:
    void BalanceAnswered(const Balance& balance);
    void CloseFormWindow();
    void UpdateConfirm();
    std::optional<int64_t> _cents;
};

class PixTradeFormCheckIn : public engine::ComponentOf<PixTradeFormCheckIn, PixBalanceWithdrawForm> {
protected:
    void RequestBalance(const std::string& playerId, std::function<void(Balance)> done) override;
    void RequestWithdrawal(const std::string& playerId, const Networking::PixUser& user, float value,
                           std::function<void(Withdrawal)> done) override;
};

class PixTradeFormWatchAndEarn
    : public engine::ComponentOf<PixTradeFormWatchAndEarn, PixBalanceWithdrawForm> {
protected:
    void RequestBalance(const std::string& playerId, std::function<void(Balance)> done) override;
    void RequestWithdrawal(const std::string& playerId, const Networking::PixUser& user, float value,
                           std::function<void(Withdrawal)> done) override;
};

} // namespace Kovalto::CashOut
