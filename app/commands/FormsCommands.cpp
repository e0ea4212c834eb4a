// Commands for the forms and the cash-out screens: what the device keeps that no screen shows.
#include "app/Client.h"
#include "src/storage/MirelData.h"

#include <string>

namespace mirel::app {
namespace {

// The balance is read through a static call, so this handler captures no client and works without
// the embedded services.
void AddFormsCommands(Client& client) {
    client.console().Add(
        "expect-balance", "expect-balance N",
        "fail unless the device's copy of the points balance (the one the backend reports) is N",
        [](const std::vector<std::string>& a, const std::string&) {
            if (a.size() != 1) return CommandResult{false, "expect-balance wants a number of points"};
            int want = 0;
            try {
                size_t used = 0;
                want = std::stoi(a[0], &used);
                // A number followed by other characters, such as "12x", is refused: 2 characters
                // were read out of 3.
                if (used != a[0].size()) throw std::invalid_argument(a[0]);
            } catch (...) {
                return CommandResult{false, "expect-balance wants a number of points, not '" + a[0] + "'"};
            }
            int have = 0;
            // An unreadable balance gets its own answer and is not marked as a failed expectation,
            // because there was no value to compare.
            try {
                have = Kovalto::Data::MirelData::MirelPoints();
            } catch (const std::exception& e) {
                return CommandResult{false, std::string("the stored balance cannot be read: ") + e.what()};
            }
            if (have == want) return CommandResult{true, std::to_string(have)};
            CommandResult r{false, "the device's balance is " + std::to_string(have) + ", not " + a[0]};
            // Set only when both numbers were read and differ.
            r.failedExpectation = true;
            return r;
        });
}

// The command is registered while this constant is initialised.
const bool registered = Client::RegisterCommands(AddFormsCommands);

} // namespace
} // namespace mirel::app
