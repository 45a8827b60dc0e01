/*
 * Turns each byte of a text into two symbols of an alphabet and back, passing through a string of
 * '0' and '1' characters. Encrypting XORs each byte with the next key byte, adds the key length
 * and cuts the digits into groups of four; decrypting runs the same steps backwards. Both start
 * the key index and the symbol phase at zero, so a scrambled text can only be read from its first
 * symbol.
 */
#include "persistence/XOREncryptionDecryption.h"

namespace rl {

namespace {
/// Bits per scrambled character, and per output symbol.
constexpr int kCharBits = 8;
constexpr int kSymbolBits = 4;
/// Output symbols cycle through this many interleaved positions.
constexpr int kSymbolPhases = 4;
/// Character codes are limited to 16 bits before the key length is added.
constexpr int kCodeMask = 0xFFFF;
}  // namespace

std::string XOREncryptionDecryption::DecToBinary(int n, int width) {
    std::string bits;
    while (n >= 1) {
        bits.insert(bits.begin(), static_cast<char>('0' + (n & 1)));
        n >>= 1;
    }
    // Pads but does not cut: a number that needs more than `width` digits comes out longer.
    if (static_cast<int>(bits.size()) < width) bits.insert(0, static_cast<std::size_t>(width) - bits.size(), '0');
    return bits;
}

int XOREncryptionDecryption::BinToDec(std::string_view bits) {
    int value = 0;
    for (char b : bits) value = value * 2 + (b == '1' ? 1 : 0);
    return value;
}

std::string XOREncryptionDecryption::GetB64FromN(int n, std::string_view alphabet) {
    if (n < 0 || static_cast<std::size_t>(n) >= alphabet.size()) return "=";
    return std::string(1, alphabet[static_cast<std::size_t>(n)]);
}

int XOREncryptionDecryption::GetNFromB64(char c, std::string_view alphabet) {
    const std::size_t at = alphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string XOREncryptionDecryption::encrypt(std::string_view text, std::string_view key, std::string_view alphabet) {
    if (text.empty() || key.empty()) return {};
    const int k = static_cast<int>(key.size());
    std::string bits;
    bits.reserve(text.size() * kCharBits);
    std::size_t j = 0;
    for (char c : text) {
        const int code = static_cast<unsigned char>(c);
        const int y = static_cast<unsigned char>(key[j]);
        // The sum has to stay below 256 to fill exactly eight digits, or later groups shift. ASCII
        // text and key give at most 127, which leaves room for a key of up to 128 characters.
        bits += DecToBinary(k + ((code ^ y) & kCodeMask), kCharBits);
        j = (j + 1) % key.size();
    }
    std::string out;
    out.reserve(bits.size() / kSymbolBits);
    int q = 0;
    for (std::size_t i = 0; i + kSymbolBits <= bits.size(); i += kSymbolBits) {
        const int n = BinToDec(std::string_view(bits).substr(i, kSymbolBits));
        // 'A' (65) with the key "k" (107) gives 42, plus length 1 is 43, or 00101011: groups 2 and
        // 11 become positions 4*2+0 = 8 and 4*11+1 = 45.
        out += GetB64FromN(kSymbolPhases * n + q, alphabet);
        q = (q + 1) % kSymbolPhases;
    }
    return out;
}

std::string XOREncryptionDecryption::decrypt(std::string_view text, std::string_view key, std::string_view alphabet) {
    if (text.empty() || key.empty()) return {};
    const int k = static_cast<int>(key.size());
    std::string bits;
    bits.reserve(text.size() * kSymbolBits);
    int q = 0;
    for (char s : text) {
        const int n = GetNFromB64(s, alphabet);
        // A symbol missing from the alphabet gives n = -1 and, in each phase, four zeros, so the
        // groups after it stay aligned.
        bits += DecToBinary((n - q) / kSymbolPhases, kSymbolBits);
        q = (q + 1) % kSymbolPhases;
    }
    std::string out;
    out.reserve(bits.size() / kCharBits);
    std::size_t j = 0;
    for (std::size_t i = 0; i + kCharBits <= bits.size(); i += kCharBits) {
        const int b = BinToDec(std::string_view(bits).substr(i, kCharBits));
        const int y = static_cast<unsigned char>(key[j]);
        out += static_cast<char>(static_cast<unsigned char>(((b - k) ^ y) & 0xFF));
        j = (j + 1) % key.size();
    }
    return out;
}

}  // namespace rl
