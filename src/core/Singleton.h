#pragma once
// Generic bases for process-wide components (one instance per type) and settings assets (found by
// type in the resource store, loaded once and cached).
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Reset.h"
#include "engine/Resources.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace Kovalto::Singleton {

template <class T>
class SingletonMonobehaviour : public engine::Component {
public:
    // A destroyed instance reads as absent.
    static T* Instance() { return Slot().get(); }
    static engine::Ref<T>& Slot() {
        static engine::ResetStatic<engine::Ref<T>> instance;
        return instance.Get();
    }
    std::unique_ptr<engine::Component> Clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }

protected:
    virtual bool StartSingleton(T* myInstance) {
        if (!myInstance) return false;
        Slot() = engine::Ref<T>(myInstance);
        return true;
    }
};

template <class T>
class SingletonDontDestroyOnLoad : public SingletonMonobehaviour<T> {
protected:
    bool StartSingleton(T* myInstance) override {
        T* current = SingletonMonobehaviour<T>::Instance();
        if (current && current != myInstance) {
            engine::Destroy(this->gameObject());
            return false;
        }
        SingletonMonobehaviour<T>::Slot() = engine::Ref<T>(myInstance);
        engine::DontDestroyOnLoad(this->gameObject());
        return true;
    }
};

// Settings assets: T has `static constexpr const char* kAssetType` (the asset's "$type") and
// `static T FromJson(const nlohmann::json&)`.
template <class T>
class SingletonScriptableObject {
public:
    static T& Instance() {
        auto& cache = Cache();
        if (!cache) cache = std::make_unique<T>(Load());
        return *cache;
    }
    // Replaces the cached asset (tests, tools).
    static void SetInstance(T value) { Cache() = std::make_unique<T>(std::move(value)); }
    static bool IsLoaded() { return Cache() != nullptr; }

protected:
    static T Load() {
        auto assets = engine::Resources::LoadAllOfType(T::kAssetType);
        if (assets.empty())
            throw std::runtime_error("Could not find any singleton scriptable object instances in the resources.");
        if (assets.size() > 1)
            engine::Log::Warning("Multiple instances of the singleton scriptable object found in the resources");
        return T::FromJson(assets.front().data);
    }
    static std::unique_ptr<T>& Cache() {
        static engine::ResetStatic<std::unique_ptr<T>> cache;
        return cache.Get();
    }
};

// Settings assets loaded by path: T has `static constexpr const char* kPath` and `FromJson`.
// A missing asset gives T's defaults (logged); a replaced one stays until reset.
template <class T>
class PathLoadedAsset {
public:
    static T& Instance() {
        auto& cache = Cache();
        if (!cache) {
            T value{};
            try {
                if (auto j = engine::Resources::LoadJson(T::kPath)) value = T::FromJson(*j);
                else engine::Log::Warning(std::string("Settings asset not found: ") + T::kPath);
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("Settings asset ") + T::kPath + " could not be read: " + e.what());
            }
            cache = std::make_unique<T>(std::move(value));
        }
        return *cache;
    }
    static void SetInstance(T value) { Cache() = std::make_unique<T>(std::move(value)); }

private:
    static std::unique_ptr<T>& Cache() {
        static engine::ResetStatic<std::unique_ptr<T>> cache;
        return cache.Get();
    }
};

// Where a settings asset lives in the project; read by the finder, not used to find it.
struct OnAssetPathAttribute {
    std::string assetPath;
    std::string nameAsset;
};

template <class T>
class SingletonScriptableFindOrCreate : public SingletonScriptableObject<T> {
public:
    static T& Instance() {
        [[maybe_unused]] OnAssetPathAttribute marker = T::AssetPath();
        return SingletonScriptableObject<T>::Instance();
    }
};

} // namespace Kovalto::Singleton
