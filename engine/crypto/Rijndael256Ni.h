#pragma once
// Rijndael-256 CBC on the processor's AES instructions, used when the processor has them.
#include <cstddef>
#include <cstdint>

namespace engine::crypto::detail {

bool HasAesInstructions();
// Whether the CBC functions use them (tests turn them off to check the table code on its own).
bool UseAesInstructions();
void AllowAesInstructions(bool allowed);
// In place; `length` is a whole number of 32-byte blocks. Keys are the table code's round words.
void EncryptCbcNi(const uint32_t* encKeys, const uint8_t* iv, uint8_t* data, size_t length);
void DecryptCbcNi(const uint32_t* decKeys, const uint8_t* iv, const uint8_t* in, uint8_t* out, size_t length);

} // namespace engine::crypto::detail
