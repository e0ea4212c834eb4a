#pragma once
// The person behind an account (node clients/{uid}). It also enforces one device per account:
// while signed in it watches its device_id and signs this device out when another one claims it.
#include "engine/Event.h"
#include "src/core/ObserverEventListening.h"
#include "src/database/RecordJson.h"
#include "src/database/ServerResultBase.h"

#include <memory>
#include <optional>
#include <string>

namespace Kovalto::DataBase {

class Client_Model : public IObserverOperatrion, public std::enable_shared_from_this<Client_Model> {
public:
    // Active, owned by this device; every other field empty.
    Client_Model();

    std::string id; // not stored
    std::optional<std::string> fullname;
    std::optional<std::string> cep;
    std::optional<std::string> city;
    std::optional<std::string> birthdate;
    std::optional<std::string> gender;
    std::optional<std::string> ip_address;
    std::optional<std::string> country;
    std::optional<std::string> customer_email;
    nlohmann::json updated_at;
    nlohmann::json created_at;
    bool is_active_user = true;
    std::optional<std::string> device_id;
    int id_photo_avatar = 0;

    static std::shared_ptr<Client_Model> current;
    static void SetClient_Model(std::shared_ptr<Client_Model> client);

    Client_Model& SetId(std::string value);
    Client_Model& SetDeviceID(std::string value);
    Client_Model& SetFullname(std::optional<std::string> value);
    Client_Model& SetCep(std::optional<std::string> value);
    Client_Model& SetCity(std::optional<std::string> value);
    Client_Model& SetBirthdate(std::optional<std::string> value);
    Client_Model& SetGender(std::optional<std::string> value);
    Client_Model& SetIpAddress(std::optional<std::string> value);
    Client_Model& SetCountry(std::optional<std::string> value);
    Client_Model& SetCustomerEmail(std::optional<std::string> value);
    Client_Model& SetCreatedAt(nlohmann::json value);
    Client_Model& SetUpdatedAt(nlohmann::json value);
    Client_Model& SetIsActiveUser(bool value);

    // Each sets the field and writes it with updated_at.
    void SetDeviceIdDB(const std::string& device_id, ResultCallback callback = nullptr);
    void SetIdPhotoAvatarDB(int index, ResultCallback callback = nullptr);
    void SetActiveUserDB(bool flag, ResultCallback callback = nullptr);

    // Starts the device watch and joins the logout observers (order -100, before the others).
    void InicializeClient();
    void DisconnectClient();
    engine::Routine ObserverOperation() override;
    // The single-device rule: any value but this device's identifier signs out.
    void ListenValueChangeDeviceUnitqueIdentifier(const nlohmann::json& value);
    // Raised after the single-device rule signed this device out, loaded the first scene and
    // closed every open window.
    static engine::Event<>& OnSignedOutByOtherDevice();

private:
    void WriteField(const std::string& key, nlohmann::json value, ResultCallback callback);
};

void to_json(nlohmann::json& j, const Client_Model& c);
void from_json(const nlohmann::json& j, Client_Model& c);

} // namespace Kovalto::DataBase
