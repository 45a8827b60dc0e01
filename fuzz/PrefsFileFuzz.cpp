// libFuzzer target: the preferences file loader and the save text parsers on untrusted bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "persistence/ScrambleSettings.h"
#include "persistence/ValueText.h"
#include "persistence/XOREncryptionDecryption.h"
#include "platform/PrefsFile.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const rl::PrefsFile::Decoded d = rl::PrefsFile::decode(bytes);
    if (d.sound()) {
        // A sound file re-encodes to itself (keys are unique, so map order is file order sorted).
        std::map<std::string, std::string, std::less<>> m(d.entries.begin(), d.entries.end());
        check(m.size() == d.entries.size());
        const std::string again = rl::PrefsFile::encode(m);
        const rl::PrefsFile::Decoded d2 = rl::PrefsFile::decode(again);
        check(d2.sound());
        check(std::map<std::string, std::string, std::less<>>(d2.entries.begin(), d2.entries.end()) == m);
    }
    for (const auto& [k, v] : d.entries) {
        check(k.size() <= rl::PrefsFile::kMaxKeyBytes && v.size() <= rl::PrefsFile::kMaxValueBytes);
        (void)rl::ValueText::toInt(v);
        (void)rl::ValueText::toFloat(v);
        (void)rl::ValueText::toBool(v);
        (void)rl::ValueText::toInt64(v);
    }
    // Values in the store are scrambled copies: unscrambling any text must be safe.
    const rl::ScrambleSettings s;
    const std::string plain = rl::XOREncryptionDecryption::decrypt(bytes.substr(0, 4096), s.primaryKey, s.alphabet);
    check(plain.size() <= bytes.size());
    return 0;
}
