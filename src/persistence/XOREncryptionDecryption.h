#pragma once
// The keyed character XOR and 64-symbol packing that protected values are stored with.
#include <string>
#include <string_view>

namespace rl {

/// The scrambler's routines. Defined for ASCII text (codes below 128), which covers every key
/// and value the game protects. Stateless; the alphabet and key are passed in.
class XOREncryptionDecryption {
public:
    /// Scrambles `text` with `key` over `alphabet` (65 symbols): two symbols per character.
    static std::string encrypt(std::string_view text, std::string_view key, std::string_view alphabet);
    /// Undoes encrypt(); text that was not made by it yields some other text, never a crash.
    static std::string decrypt(std::string_view text, std::string_view key, std::string_view alphabet);

    /// `n` as binary digits left-padded with "0" to `width`; n < 1 gives `width` zeros.
    static std::string DecToBinary(int n, int width);
    /// Value of a text of binary digits.
    static int BinToDec(std::string_view bits);
    /// The symbol at position `n` of `alphabet`, or "=" beyond its end.
    static std::string GetB64FromN(int n, std::string_view alphabet);
    /// Position of `c` in `alphabet`, -1 when absent.
    static int GetNFromB64(char c, std::string_view alphabet);
};

}  // namespace rl
