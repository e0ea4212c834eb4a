/*
 * Keeps the account holder's record in memory, writes single fields of it to clients/{id}, and
 * signs this device out when the stored device_id stops matching it. The plain setters change
 * memory only, while the DB setters also go through WriteField to the schema held by
 * DB_Controller. InicializeClient registers a watch and a logout observer; a foreign value reaches
 * ListenValueChangeDeviceUnitqueIdentifier, which logs out, and the logout observers then run
 * ObserverOperation to remove the watch. Before the watch starts, id must be set and a shared_ptr
 * must own the object.
 */
#include "src/database/Client_Model.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Reset.h"
#include "engine/Scene.h"
#include "src/database/DB_Controller.h"
#include "src/database/DatabaseStatics.h"
#include "src/ui/WindowManager.h"

namespace Kovalto::DataBase {

std::shared_ptr<Client_Model> Client_Model::current;

Client_Model::Client_Model() : device_id(engine::Application::deviceUniqueIdentifier) {}

void Client_Model::SetClient_Model(std::shared_ptr<Client_Model> client) {
    EnsureDatabaseReset();
    current = std::move(client);
}

// This and the setters below return the record itself so calls can be chained, as
// CreateUserRoutine does with the two timestamps.
Client_Model& Client_Model::SetId(std::string value) {
    id = std::move(value);
    return *this;
}
Client_Model& Client_Model::SetDeviceID(std::string value) {
    device_id = std::move(value);
    return *this;
}
Client_Model& Client_Model::SetFullname(std::optional<std::string> value) {
    fullname = std::move(value);
    return *this;
}
Client_Model& Client_Model::SetCep(std::optional<std::string> value) {
    cep = std::move(value);
    return *this;
}
Client_Model& Client_Model::SetCity(std::optional<std::string> value) {
    city = std::move(value);
    return *this;
}
Client_Model& Client_Model::SetBirthdate(std::optional<std::string> value) {
    birthdate = std::move(value);
    return *this;
}
Client_Model& Client_Model::SetGender(std::optional<std::string> value) {
    gender = std::move(value);
    return *this;
}
Client_Model& Client_Model::SetIpAddress(std::optional<std::string> value) {
    ip_address = std::move(value);
    return *this;
}
Client_Model& Client_Model::SetCountry(std::optional<std::string> value) {
    country = std::move(value);
    return *this;
}
Client_Model& Client_Model::SetCustomerEmail(std::optional<std::string> value) {
    customer_email = std::move(value);
    return *this;
}
// Kept as raw JSON because the field may hold the server-timestamp placeholder before a write and
// whatever the database stored after a read.
Client_Model& Client_Model::SetCreatedAt(nlohmann::json value) {
    created_at = std::move(value);
    return *this;
}
Client_Model& Client_Model::SetUpdatedAt(nlohmann::json value) {
    updated_at = std::move(value);
    return *this;
}
Client_Model& Client_Model::SetIsActiveUser(bool value) {
    is_active_user = value;
    return *this;
}

// Without a schema the callback still gets a failed result, so a caller waiting for an answer is
// not left hanging.
void Client_Model::WriteField(const std::string& key, nlohmann::json value, ResultCallback callback) {
    auto schema = DB_Controller::dbSchema;
    if (!schema) {
        engine::Log::Error("The database is not initialised: " + key + " was not written.");
        if (callback) callback(ServerResultBase(ServerResultBase::Error("The database is not initialised.")));
        return;
    }
    // The reply handler captures key and callback but not this, so it may arrive after the record
    // has been destroyed.
    schema->UpdateUserinfo(id, key, value, [key, callback](const ServerResultBase& r) {
        if (!r.isSuccess) engine::Log::Error(r.Message());
        if (callback) callback(r);
    });
}

// Memory changes before the write is sent and is not rolled back when it fails; the callback is
// the only way for a caller to learn of that.
void Client_Model::SetDeviceIdDB(const std::string& value, ResultCallback callback) {
    device_id = value;
    WriteField("device_id", value, std::move(callback));
}

void Client_Model::SetIdPhotoAvatarDB(int index, ResultCallback callback) {
    id_photo_avatar = index;
    WriteField("id_photo_avatar", index, std::move(callback));
}

void Client_Model::SetActiveUserDB(bool flag, ResultCallback callback) {
    is_active_user = flag;
    WriteField("is_active_user", flag, std::move(callback));
}

// The target pointer serves only for comparison, so DisconnectClient can build an equal handler
// and find the watch. The callback holds a weak pointer: the watch does not keep the record alive,
// and a late value for a destroyed record is dropped.
static ChangeValueEvent DeviceHandler(Client_Model* self) {
    std::weak_ptr<Client_Model> weak = self->weak_from_this();
    return ChangeValueEvent{self, "ListenValueChangeDeviceUnitqueIdentifier",
                            [weak](const nlohmann::json& value) {
                                if (auto c = weak.lock()) c->ListenValueChangeDeviceUnitqueIdentifier(value);
                            }};
}

void Client_Model::InicializeClient() {
    auto schema = DB_Controller::dbSchema;
    if (!schema) return;
    schema->ListenCientInfo(id, "device_id", DeviceHandler(this), false);
    schema->OnLogout().SubscribeEvent(shared_from_this(), -100);
}

// Must run with the same object that started the watch, since the handler is matched by its
// address.
void Client_Model::DisconnectClient() {
    auto schema = DB_Controller::dbSchema;
    if (!schema) return;
    schema->ListenCientInfo(id, "device_id", DeviceHandler(this), true);
    schema->OnLogout().UnsubscribeEvent(shared_from_this());
}

engine::Routine Client_Model::ObserverOperation() {
    DisconnectClient();
    co_return;
}

void Client_Model::ListenValueChangeDeviceUnitqueIdentifier(const nlohmann::json& value) {
    // Text is compared as it is and other types by their JSON form, so a stored number 42 becomes
    // "42". A missing node arrives as null and signs out too, whatever the identifier is.
    std::string text = value.is_string() ? value.get<std::string>() : value.is_null() ? "" : value.dump();
    if (!value.is_null() && text == engine::Application::deviceUniqueIdentifier) return;
    engine::Log::Warning("This account is now used on another device: signing out.");
    auto self = shared_from_this(); // Logout releases the current records
    if (auto schema = DB_Controller::dbSchema) schema->Logout();
    if (engine::SceneManager::sceneCountInBuildSettings() > 0) engine::SceneManager::LoadScene(0);
    Manager::WindowManager::CloseActiveWindows();
    Client_Model::OnSignedOutByOtherDevice().Invoke();
}

engine::Event<>& Client_Model::OnSignedOutByOtherDevice() {
    static engine::ResetStatic<engine::Event<>> e;
    return e.Get();
}

void to_json(nlohmann::json& j, const Client_Model& c) {
    using RecordJson::Value;
    j = nlohmann::json{{"fullname", Value(c.fullname)},
                       {"cep", Value(c.cep)},
                       {"city", Value(c.city)},
                       {"birthdate", Value(c.birthdate)},
                       {"gender", Value(c.gender)},
                       {"ip_address", Value(c.ip_address)},
                       {"country", Value(c.country)},
                       {"customer_email", Value(c.customer_email)},
                       {"updated_at", c.updated_at},
                       {"created_at", c.created_at},
                       {"is_active_user", c.is_active_user},
                       {"device_id", Value(c.device_id)},
                       {"id_photo_avatar", c.id_photo_avatar}};
}

// The constructor has already put this device's identifier in device_id. Left there, a stored
// record without one would look as if this device owned it, and the ownership check in
// ConnectionRoutine would pass.
void from_json(const nlohmann::json& j, Client_Model& c) {
    using RecordJson::Read;
    RecordJson::RequireObject(j, "Client_Model");
    // A read record owns only what it holds: no device unless stored.
    c.device_id.reset();
    Read(j, "fullname", c.fullname);
    Read(j, "cep", c.cep);
    Read(j, "city", c.city);
    Read(j, "birthdate", c.birthdate);
    Read(j, "gender", c.gender);
    Read(j, "ip_address", c.ip_address);
    Read(j, "country", c.country);
    Read(j, "customer_email", c.customer_email);
    RecordJson::ReadAny(j, "updated_at", c.updated_at);
    RecordJson::ReadAny(j, "created_at", c.created_at);
    Read(j, "is_active_user", c.is_active_user);
    Read(j, "device_id", c.device_id);
    Read(j, "id_photo_avatar", c.id_photo_avatar);
}

} // namespace Kovalto::DataBase
