#pragma once
// Fresh 128-bit keys for ledger entries that must never collide ("pix_transfer_" + hash).
#include <string>

namespace Kovalto {

class HashUtilitys {
public:
    // 32 lower-case hex digits: XXH3-128 of the local date-time text and a per-call random nonce,
    // so two calls never give the same value, even within one second.
    static std::string GenerateHash();
};

} // namespace Kovalto
