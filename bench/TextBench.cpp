/*
 * Times number and date formatting and parsing under a given culture. Each case fetches its
 * culture before the loop and passes every result to DoNotOptimize, so the compiler cannot drop
 * the work. The number cases also change their input on each pass, while the date cases repeat the
 * same one.
 */
#include "engine/text/Text.h"

#include <benchmark/benchmark.h>

using namespace engine;

// Money texts as the wallet screens write them.
static void BM_FormatMoney(benchmark::State& state, const char* templ) {
    const Culture& br = Culture::PtBR();
    double value = 1234.567;
    for (auto _ : state) {
        FormatResult r = FormatC(br, templ, value);
        benchmark::DoNotOptimize(r);
        // A step of 0.01 changes the second decimal, so F2 has a different text to produce each
        // time.
        value += 0.01;
    }
}
// The second argument only names the case in the report; the third is the template handed to the
// function.
BENCHMARK_CAPTURE(BM_FormatMoney, F2, "R$ {0:F2}");
BENCHMARK_CAPTURE(BM_FormatMoney, C, "{0:C}");

static void BM_DoubleDefaultText(benchmark::State& state) {
    const Culture& br = Culture::PtBR();
    double value = 1.0 / 3.0;
    for (auto _ : state) {
        std::string s = ToString(value, {}, br);
        benchmark::DoNotOptimize(s);
        // A third has no short decimal form, and the tiny step keeps the digits changing without
        // altering the size of the number.
        value += 1e-9;
    }
}
BENCHMARK(BM_DoubleDefaultText);

// A backend timestamp with fraction and zone (converted to local time).
static void BM_ParseIso8601(benchmark::State& state) {
    const Culture& br = Culture::PtBR();
    for (auto _ : state) {
        auto d = DateTime::Parse("2022-03-09T01:03:23.000000Z", br);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_ParseIso8601);

static void BM_ParseExactPattern(benchmark::State& state) {
    const Culture& inv = Culture::Invariant();
    for (auto _ : state) {
        // The pattern has to match the text piece by piece, including the two-digit year.
        auto d = DateTime::ParseExact("22-03-09 01:03:23", "yy-MM-dd HH:mm:ss", inv);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_ParseExactPattern);

static void BM_DateDefaultText(benchmark::State& state) {
    const Culture& br = Culture::PtBR();
    const DateTime d(2022, 3, 9, 1, 3, 23);
    for (auto _ : state) {
        std::string s = d.ToString({}, br);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_DateDefaultText);
