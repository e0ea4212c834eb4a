#pragma once
// Holds a record only in encrypted form while the application runs: jsonEncrypt is the value cipher
// of the record's JSON. Each GetEncryptedObject() is a fresh copy; a change persists only through
// SetEncryptObject.
#include "src/storage/PlayerPrefsExtensions.h"
#include "src/storage/ValueCipher.h"

#include <nlohmann/json.hpp>

#include <string>

template <class T> class EncryptObject {
public:
    // The same pass phrase as the encrypted preferences.
    static constexpr std::string_view crypyKey = Kovalto::Core::Extensions::PlayerPrefsExtensions::crypyKey;

    std::string jsonEncrypt;

    EncryptObject() = default;
    explicit EncryptObject(const T& obj) { SetEncryptObject(obj); }

    void SetEncryptObject(const T& obj) {
        jsonEncrypt = Kovalto::Core::Encrypt::ValueCipher::Encrypt(nlohmann::json(obj).dump(), crypyKey);
    }

    // Raises engine::crypto::CryptoError when jsonEncrypt does not decrypt (including the empty
    // holder), and nlohmann::json::exception when the text is not the record.
    T GetEncryptedObject() const {
        return nlohmann::json::parse(Kovalto::Core::Encrypt::ValueCipher::Decrypt(jsonEncrypt, crypyKey))
            .template get<T>();
    }
};
