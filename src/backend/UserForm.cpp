/*
 * Loads the three forms from JSON under the keys that their Write templates in the header use.
 * Read is not virtual, so each derived form calls the base version itself before taking its own
 * fields; a new field needs a line in both Read and Write.
 */
#include "src/backend/UserForm.h"

namespace Kovalto::Networking {

void UserForm::Read(const JsonObject& o) {
    o.Field("name", name);
    o.Field("email", email);
    // The key is spelled as in Write; changing it on one side would leave already stored forms
    // without their value.
    o.Field("bith_date", bith_date);
    o.Field("cep", cep);
    o.Field("gender", gender);
    o.Field("phone", phone);
    o.Field("address", address);
    o.Field("number", number);
    o.Field("reference_point", reference_point);
    o.Field("complement", complement);
    o.Field("city", city);
    o.Field("country", country);
    o.Field("neighborhood", neighborhood);
    o.Field("state", state);
}

void PayPalUser::Read(const JsonObject& o) {
    UserForm::Read(o);
    o.Field("email_paypal", email_paypal);
}

void PixUser::Read(const JsonObject& o) {
    UserForm::Read(o);
    o.Field("keyType", keyType);
    o.Field("key", key);
    o.Field("transferred_money", transferred_money);
    o.Field("created_at", created_at);
    o.Field("status", status);
}

} // namespace Kovalto::Networking
