// ChaCha20 stream cipher (20 rounds, 256-bit key, 96-bit nonce, 32-bit block counter).
#pragma once

#include <cstddef>
#include <cstdint>

namespace colony {

// Stateless: the key, nonce and counter are passed to every call.
struct ChaCha20Cipher {
    // Writes the 64-byte keystream block for `counter`.
    static void block(const std::uint8_t key[32], const std::uint8_t nonce[12], std::uint32_t counter,
                      std::uint8_t out[64]);

    // out[j] = in[j] XOR keystream[j], the keystream being the blocks for counter, counter + 1, ...
    // (wrapping at 32 bits). Enciphering and deciphering are the same; `in` and `out` may be the
    // same buffer.
    static void crypt(const std::uint8_t key[32], const std::uint8_t nonce[12], std::uint32_t counter,
                      const std::uint8_t* in, std::uint8_t* out, std::size_t length);
};

}  // namespace colony
