#pragma once
// The forms the client sends to the backend and keeps between sessions: the registration form,
// the PayPal form and the Pix form. Stored and sent with the field names below as JSON keys;
// enums travel as their member names.
#include "src/backend/BackendRecords.h"
#include "src/backend/JsonReader.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Kovalto::Networking {

struct UserForm {
    static constexpr std::string_view fullTypeName = "Kovalto.Networking.UserForm";
    std::string name;
    std::string email;
    std::string bith_date;
    std::string cep;
    std::string gender;
    std::string phone;
    std::string address;
    std::string number;
    std::string reference_point;
    std::string complement;
    std::string city;
    std::string country;
    std::string neighborhood;
    std::string state;

    void Read(const JsonObject& o);
    template <class J> void Write(J& j) const {
        j["name"] = name;
        j["email"] = email;
        j["bith_date"] = bith_date;
        j["cep"] = cep;
        j["gender"] = gender;
        j["phone"] = phone;
        j["address"] = address;
        j["number"] = number;
        j["reference_point"] = reference_point;
        j["complement"] = complement;
        j["city"] = city;
        j["country"] = country;
        j["neighborhood"] = neighborhood;
        j["state"] = state;
    }
};

struct PayPalUser : UserForm {
    static constexpr std::string_view fullTypeName = "Kovalto.Networking.PayPalUser";
    std::string email_paypal;

    void Read(const JsonObject& o);
    template <class J> void Write(J& j) const {
        UserForm::Write(j);
        j["email_paypal"] = email_paypal;
    }
};

struct PixUser : UserForm {
    static constexpr std::string_view fullTypeName = "Kovalto.Networking.PixUser";
    enum class Status { pending = 0, done = 1 };

    KeyType keyType = KeyType::CPF_CNPJ;
    std::string key;
    std::string transferred_money;
    nlohmann::json created_at; // a server timestamp when stored in the cloud database
    Status status = Status::pending;

    void Read(const JsonObject& o);
    template <class J> void Write(J& j) const;
};

MIREL_ENUM_NAMES(PixUser::Status, "pending", "done")

template <class J> void PixUser::Write(J& j) const {
    UserForm::Write(j);
    j["keyType"] = std::string(EnumToString(keyType));
    j["key"] = key;
    j["transferred_money"] = transferred_money;
    j["created_at"] = created_at;
    j["status"] = std::string(EnumToString(status));
}

// JSON of the stored forms: the reader's rules for reading, declaration order for writing.
template <class J, class T>
    requires std::is_base_of_v<UserForm, T>
void to_json(J& j, const T& form) {
    j = J::object();
    form.Write(j);
}
template <class T>
    requires std::is_base_of_v<UserForm, T>
void from_json(const nlohmann::json& j, T& form) {
    json_detail::ReadValue(j, "", form);
}

} // namespace Kovalto::Networking
