/*
 * Pairs one scrambling routine with either of the two configured keys; both use the same alphabet.
 * Settings are looked up on each call, so a ScrambleSettings::set() applies from the next call on.
 * A text has to be unscrambled with the key that scrambled it, under unchanged settings.
 */
#include "persistence/StringEncryptor.h"

#include "persistence/ScrambleSettings.h"
#include "persistence/XOREncryptionDecryption.h"

namespace rl {

std::string StringEncryptor::EncryptStr(std::string_view s) {
    const ScrambleSettings& c = ScrambleSettings::current();
    return XOREncryptionDecryption::encrypt(s, c.primaryKey, c.alphabet);
}

std::string StringEncryptor::DecryptStr(std::string_view s) {
    const ScrambleSettings& c = ScrambleSettings::current();
    return XOREncryptionDecryption::decrypt(s, c.primaryKey, c.alphabet);
}

std::string StringEncryptor::EncryptStrControl(std::string_view s) {
    const ScrambleSettings& c = ScrambleSettings::current();
    return XOREncryptionDecryption::encrypt(s, c.controlKey, c.alphabet);
}

std::string StringEncryptor::DecryptStrControl(std::string_view s) {
    const ScrambleSettings& c = ScrambleSettings::current();
    return XOREncryptionDecryption::decrypt(s, c.controlKey, c.alphabet);
}

}  // namespace rl
