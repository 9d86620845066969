// ChaCha20 block function and keystream XOR.
#include "chacha20.h"

namespace colony {

namespace {

// n must be between 1 and 31, because shifting a 32-bit value by 32 is undefined. The quarter
// round only passes 16, 12, 8 and 7.
std::uint32_t rotl(std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

// Reads four bytes as a little-endian word, so the result does not depend on the host's byte
// order.
std::uint32_t load_le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

void quarter_round(std::uint32_t* x, int a, int b, int c, int d) {
    x[a] += x[b]; x[d] ^= x[a]; x[d] = rotl(x[d], 16);
    x[c] += x[d]; x[b] ^= x[c]; x[b] = rotl(x[b], 12);
    x[a] += x[b]; x[d] ^= x[a]; x[d] = rotl(x[d], 8);
    x[c] += x[d]; x[b] ^= x[c]; x[b] = rotl(x[b], 7);
}

}  // namespace

void ChaCha20Cipher::block(const std::uint8_t key[32], const std::uint8_t nonce[12], std::uint32_t counter,
                           std::uint8_t out[64]) {
    // The state is laid out as words 0 to 3 constants, 4 to 11 key, 12 counter and 13 to 15 nonce.
    std::uint32_t state[16];
    state[0] = 0x61707865u;  // "expand 32-byte k"
    state[1] = 0x3320646eu;
    state[2] = 0x79622d32u;
    state[3] = 0x6b206574u;
    for (int i = 0; i < 8; ++i) state[4 + i] = load_le32(key + 4 * i);
    state[12] = counter;
    for (int i = 0; i < 3; ++i) state[13 + i] = load_le32(nonce + 4 * i);

    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = state[i];
    // Each pass runs a column round over the four columns and then a diagonal round, so 10 passes
    // make 20 rounds.
    for (int round = 0; round < 10; ++round) {
        quarter_round(x, 0, 4, 8, 12);
        quarter_round(x, 1, 5, 9, 13);
        quarter_round(x, 2, 6, 10, 14);
        quarter_round(x, 3, 7, 11, 15);
        quarter_round(x, 0, 5, 10, 15);
        quarter_round(x, 1, 6, 11, 12);
        quarter_round(x, 2, 7, 8, 13);
        quarter_round(x, 3, 4, 9, 14);
    }
    for (int i = 0; i < 16; ++i) {
        // The input state is added back to the mixed words, and each sum is stored low byte first.
        std::uint32_t v = x[i] + state[i];
        out[4 * i + 0] = std::uint8_t(v);
        out[4 * i + 1] = std::uint8_t(v >> 8);
        out[4 * i + 2] = std::uint8_t(v >> 16);
        out[4 * i + 3] = std::uint8_t(v >> 24);
    }
}

void ChaCha20Cipher::crypt(const std::uint8_t key[32], const std::uint8_t nonce[12], std::uint32_t counter,
                           const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
    std::uint8_t stream[64];
    for (std::size_t pos = 0; pos < length; pos += 64) {
        block(key, nonce, counter, stream);
        ++counter;  // unsigned: wraps at 32 bits
        // The last block may be partial. For length 100, bytes 0 to 63 use block counter and bytes
        // 64 to 99 use the first 36 bytes of block counter + 1. Length 0 computes no block.
        std::size_t n = length - pos < 64 ? length - pos : 64;
        for (std::size_t j = 0; j < n; ++j) out[pos + j] = in[pos + j] ^ stream[j];
    }
}

}  // namespace colony
