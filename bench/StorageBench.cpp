/*
 * Times encrypted preference entries and one large encrypted record. The preference cases start
 * from a reset engine and share a single key, while the record cases go through EncryptObject,
 * with BigRecord turned to and from JSON by the two functions beside it. The cold cases empty
 * ValueCipher's cache inside the timed loop, so each pass also pays for the clearing.
 */
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "src/storage/EncryptObject.h"
#include "src/storage/PlayerPrefsExtensions.h"
#include "src/storage/ValueCipher.h"

#include <benchmark/benchmark.h>

#include <map>

using Kovalto::Core::Encrypt::ValueCipher;
using Kovalto::Core::Extensions::PlayerPrefsExtensions;

// Target: one encrypted read or write at most 0.35 ms.
static void BM_SetIntEncrypty(benchmark::State& state) {
    engine::Engine::Reset();
    int v = 0;
    // The value grows on each pass, so no write repeats the previous number.
    for (auto _ : state)
        PlayerPrefsExtensions::SetIntEncrypty("MirelPoints", ++v);
}
BENCHMARK(BM_SetIntEncrypty)->Unit(benchmark::kMicrosecond);

// A read of an entry this session has not seen (after a restart): the full key derivation.
static void BM_GetIntEncryptyCold(benchmark::State& state) {
    engine::Engine::Reset();
    // The entry is written once beforehand, so the loop reads a stored value and not the default
    // 0.
    PlayerPrefsExtensions::SetIntEncrypty("MirelPoints", 1234);
    for (auto _ : state) {
        ValueCipher::ClearCache();
        benchmark::DoNotOptimize(PlayerPrefsExtensions::GetIntEncrypty("MirelPoints", 0));
    }
}
BENCHMARK(BM_GetIntEncryptyCold)->Unit(benchmark::kMicrosecond);

// Write then read back, as the balance display does after an award.
static void BM_SetGetIntEncryptyRoundTrip(benchmark::State& state) {
    engine::Engine::Reset();
    int v = 0;
    for (auto _ : state) {
        PlayerPrefsExtensions::SetIntEncrypty("MirelPoints", ++v);
        benchmark::DoNotOptimize(PlayerPrefsExtensions::GetIntEncrypty("MirelPoints", 0));
    }
}
BENCHMARK(BM_SetGetIntEncryptyRoundTrip)->Unit(benchmark::kMicrosecond);

namespace {
struct BigRecord {
    std::map<std::string, std::string> entries;
};
// nlohmann::json finds this overload and from_json by argument type, so both must stay in
// BigRecord's namespace and agree on the "entries" key; at() throws if it is absent.
void to_json(nlohmann::json& j, const BigRecord& r) {
    j = {{"entries", r.entries}};
}
void from_json(const nlohmann::json& j, BigRecord& r) {
    r.entries = j.at("entries").get<std::map<std::string, std::string>>();
}

BigRecord Record100KB() {
    BigRecord r;
    // Every key is new, so the map grows by one per pass and the loop ends at 1600 entries. Each
    // takes about 65 bytes with its quotes, colon and comma, some 104,500 bytes in total.
    for (int i = 0; r.entries.size() < 1600; ++i)
        r.entries["level_" + std::to_string(i)] = std::string(50, 'p');
    return r; // about 100 KB of JSON
}
} // namespace

static void BM_EncryptObject100KB(benchmark::State& state) {
    auto record = Record100KB();
    // Measured once before the loop, so this extra serialisation is not timed.
    state.counters["json_bytes"] = static_cast<double>(nlohmann::json(record).dump().size());
    EncryptObject<BigRecord> holder;
    for (auto _ : state)
        holder.SetEncryptObject(record);
}
BENCHMARK(BM_EncryptObject100KB)->Unit(benchmark::kMicrosecond);

static void BM_DecryptObject100KBCold(benchmark::State& state) {
    EncryptObject<BigRecord> holder(Record100KB());
    for (auto _ : state) {
        ValueCipher::ClearCache();
        benchmark::DoNotOptimize(holder.GetEncryptedObject());
    }
}
BENCHMARK(BM_DecryptObject100KBCold)->Unit(benchmark::kMicrosecond);
