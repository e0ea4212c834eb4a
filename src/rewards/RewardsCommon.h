#pragma once
// What the check-in and watch-and-earn windows share: money texts, cents, the message popups and the
// one-request-of-a-kind guard.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace Kovalto::Rewards {

// "{0:F2}" in pt-BR: 1.5 -> "1,50".
std::string MoneyText(float value);
// The kept format applied to the pt-BR amount; the format itself when it cannot be applied.
std::string FormatMoney(const std::string& format, float value);
// Reais to whole cents, so that sums of backend floats compare exactly (4,9 + 0,1 reaches 5,0).
inline int64_t Cents(double reais) { return std::llround(reais * 100.0); }
// "Você precisa ter no mínimo R$" + amount + " disponível para sacar."
std::string MinimumToWithdrawText(float minRescueValue);
// The signed-in player's id; empty when nobody is signed in.
std::string CurrentPlayerId();

// A popup with one "OK" that closes it and then runs `after` (when given).
void ShowOkPopup(const std::string& popupName, const std::string& header, const std::string& message,
                 std::function<void()> after = nullptr);
// As above, and closing the popup by its close button runs `after` too (once).
void ShowOkPopupClosing(const std::string& popupName, const std::string& header, const std::string& message,
                        std::function<void()> after);

inline constexpr const char* kServerErrorHeader = "Erro no servidor!";
inline constexpr const char* kServerErrorText = "Ocorreu um erro! Tente novamente mais tarde.";

// At most one request of each kind in flight for the whole process (it survives the window that
// started it). Reset with the engine.
enum class RequestKind { Create, GetCheckIn, SetCheckIn, GetWatchAndEarn, Seen, Rescue, Count };
class RequestsInFlight {
public:
    static bool Busy(RequestKind kind);
    // False (and logged) when one of that kind is already in flight.
    static bool Begin(RequestKind kind);
    static void End(RequestKind kind);
};

} // namespace Kovalto::Rewards
