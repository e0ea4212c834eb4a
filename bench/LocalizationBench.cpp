#include "engine/Engine.h"
#include "src/localization/LanguageSettingsScriptable.h"
#include "src/localization/LocalizeLanguageManager.h"
#include "src/localization/StringID.h"
#include "src/localization/StringIds.h"

#include <benchmark/benchmark.h>

using Kovalto::LocalizeLanguageManager;

// A label's text as screens read it, from the shipped Portuguese files.
static void BM_StringIdLookup(benchmark::State& state) {
    engine::Engine::Reset();
    Kovalto::LocalizeLanguage::StringID id(Kovalto::Tag::LocalizeTag("API"), Kovalto::StringIds::API::HomePlay);
    for (auto _ : state) {
        std::string text = id.GetString();
        benchmark::DoNotOptimize(text);
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_StringIdLookup);

// Loading every shipped tag (the first use of the manager).
static void BM_ReloadShippedLanguages(benchmark::State& state) {
    engine::Engine::Reset();
    for (auto _ : state) {
        LocalizeLanguageManager::ReloadLanguages();
        benchmark::DoNotOptimize(LocalizeLanguageManager::languagesDictionary().size());
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_ReloadShippedLanguages);
