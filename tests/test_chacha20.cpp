// Tests of the ChaCha20 cipher: RFC 8439 block and encryption vectors, keystream assembly, wrapping.
#include "chacha20.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Reads the text two characters at a time as one base-16 byte; the bound i + 1 < size drops a
// trailing odd character, and std::stoi throws if a pair does not start with a hex digit.
std::vector<std::uint8_t> from_hex(const std::string& hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(std::uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Key whose byte i holds the value i (0, 1, ..., 31), shared by all three tests.
std::array<std::uint8_t, 32> counting_key() {
    std::array<std::uint8_t, 32> k{};
    for (int i = 0; i < 32; ++i) k[i] = std::uint8_t(i);
    return k;
}

}  // namespace

TEST(AssetPackChaCha20, BlockFunctionVector) {
    const auto key = counting_key();
    const auto nonce = from_hex("000000090000004a00000000");
    std::uint8_t out[64];
    // block writes exactly one 64-byte keystream block for the given counter, here 1, so the whole
    // buffer is compared.
    colony::ChaCha20Cipher::block(key.data(), nonce.data(), 1, out);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 64),
              from_hex("10f1e7e4d13b5915500fdd1fa32071c4c7d1f4c733c068030422aa9ac3d46c4e"
                       "d2826446079faa0914c2d705d98b02a2b5129cd1de164eb9cbd083e8a2503c4e"));
}

TEST(AssetPackChaCha20, EncryptionVectorRoundTrips) {
    const auto key = counting_key();
    const auto nonce = from_hex("000000000000004a00000000");
    const std::string plain =
        "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, "
        "sunscreen would be it.";
    const auto expected = from_hex(
        "6e2e359a2568f98041ba0728dd0d6981e97e7aec1d4360c20a27afccfd9fae0bf91b65c5524733ab8f593dabcd62b357"
        "1639d624e65152ab8f530c359f0861d807ca0dbf500d6a6156a38e088a22b65e52bc514d16ccf806818ce91ab7793736"
        "5af90bbf74a35be6b40b8eedf2785e42874d");
    // Output sized to the input because crypt writes exactly the given length; the text is 114
    // bytes, so it uses one full block at counter 1 and the first 50 bytes of the block at counter
    // 2.
    std::vector<std::uint8_t> cipher(plain.size());
    colony::ChaCha20Cipher::crypt(key.data(), nonce.data(), 1, reinterpret_cast<const std::uint8_t*>(plain.data()),
                                  cipher.data(), plain.size());
    EXPECT_EQ(cipher, expected);

    // Deciphering is the same operation, also in place.
    colony::ChaCha20Cipher::crypt(key.data(), nonce.data(), 1, cipher.data(), cipher.data(), cipher.size());
    // Applying the same keystream again undoes the XOR, so passing one buffer as both input and
    // output restores the text.
    EXPECT_EQ(std::string(cipher.begin(), cipher.end()), plain);
}

// The keystream is the blocks for counter, counter + 1, ... wrapping at 32 bits; the last is used in part.
TEST(AssetPackChaCha20, KeystreamIsConsecutiveBlocksWithWrap) {
    const auto key = counting_key();
    const auto nonce = from_hex("0102030405060708090a0b0c");
    // Lengths 0, 1, 63, 64 and 65 sit around one block boundary; counter 0xFFFFFFFF with 130 bytes
    // needs blocks at 0xFFFFFFFF, 0 and 1, and 0xFFFFFFFE with 200 bytes needs four blocks, the
    // last used for only 8 bytes.
    const struct {
        std::uint32_t counter;
        std::size_t length;
    } cases[] = {{7, 0}, {7, 1}, {7, 63}, {7, 64}, {7, 65}, {0xFFFFFFFFu, 130}, {0xFFFFFFFEu, 200}};
    for (const auto& c : cases) {
        std::vector<std::uint8_t> expected;
        // The reference is built from single blocks; counter++ on a 32-bit unsigned value wraps
        // from 0xFFFFFFFF to 0, the wrap crypt must match.
        std::uint32_t counter = c.counter;
        while (expected.size() < c.length) {
            std::uint8_t b[64];
            colony::ChaCha20Cipher::block(key.data(), nonce.data(), counter++, b);
            expected.insert(expected.end(), b, b + 64);
        }
        // Trims the whole blocks to the length, dropping the unused tail of the last one; for
        // length 0 the loop never runs and the reference stays empty.
        expected.resize(c.length);
        // Encrypting zeros yields the bare keystream, and prefilling the output with 0xAA makes
        // any byte crypt leaves unwritten show up as a mismatch.
        std::vector<std::uint8_t> zeros(c.length, 0), out(c.length, 0xAA);
        colony::ChaCha20Cipher::crypt(key.data(), nonce.data(), c.counter, zeros.data(), out.data(), c.length);
        EXPECT_EQ(out, expected) << "counter " << c.counter << " length " << c.length;
    }
}
