/*
 * Times the engine's Rijndael-256 CBC, PBKDF2-HMAC-SHA1 and DES-CBC routines, with OpenSSL's
 * PBKDF2 as a yardstick for the engine's own. Keys, salts and input are prepared before each loop,
 * so random generation is not measured. Results go through DoNotOptimize so that the compiler
 * cannot drop the work.
 */
#include "engine/crypto/Crypto.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

using namespace engine::crypto;

// Target: at least 130 MB/s.
static void BM_Rijndael256CbcEncrypt(benchmark::State& state) {
    Rijndael256 cipher(RandomBytes(32));
    auto iv = RandomBytes(32);
    auto plain = RandomBytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(cipher.EncryptCbc(iv, plain));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Rijndael256CbcEncrypt)->Arg(1 << 10)->Arg(1 << 20);

static void BM_Rijndael256CbcDecrypt(benchmark::State& state) {
    Rijndael256 cipher(RandomBytes(32));
    auto iv = RandomBytes(32);
    // Encrypted once, outside the timing. Throughput below is counted on the plaintext size, as in
    // the encryption benchmark, so the two rates compare directly.
    auto encrypted = cipher.EncryptCbc(iv, RandomBytes(static_cast<size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(cipher.DecryptCbc(iv, encrypted));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Rijndael256CbcDecrypt)->Arg(1 << 10)->Arg(1 << 20);

// The derivation of every encrypted read and write (1000 iterations, 32 bytes).
static void BM_Pbkdf2HmacSha1Precomputed(benchmark::State& state) {
    // The object is built once from the password, so the loop times Derive alone.
    Pbkdf2Sha1 kdf(std::string(132, 'a'));
    auto salt = RandomBytes(32);
    for (auto _ : state)
        benchmark::DoNotOptimize(kdf.Derive(salt, 1000, 32));
}
BENCHMARK(BM_Pbkdf2HmacSha1Precomputed)->Unit(benchmark::kMicrosecond);

static void BM_Pbkdf2HmacSha1OpenSsl(benchmark::State& state) {
    std::string password(132, 'a');
    auto salt = RandomBytes(32);
    std::vector<uint8_t> out(32);
    // Uses the same sizes as above (132-byte password, 32-byte salt, 1000 rounds, 32 bytes out),
    // but the password is handed over anew on each call.
    for (auto _ : state)
        PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt.data(), 32, 1000, 32,
                               out.data());
}
BENCHMARK(BM_Pbkdf2HmacSha1OpenSsl)->Unit(benchmark::kMicrosecond);

static void BM_DesCbcName(benchmark::State& state) {
    auto key = RandomBytes(8);
    for (auto _ : state)
        benchmark::DoNotOptimize(DesCbcEncrypt(key, key, AsBytes("MirelPoints_IntEncrypty")));
}
BENCHMARK(BM_DesCbcName)->Unit(benchmark::kMicrosecond);
