#pragma once
// The two keys and the symbol alphabet of the protected value scrambler.
#include <string>
#include <string_view>

namespace rl {

/// Keys and alphabet of the scrambler. The defaults are the game's fixed values, the same in
/// every build: saves made with one set cannot be read with another, so never change them.
struct ScrambleSettings {
    /// Key of the primary copy: 9 lowercase ASCII letters.
    static constexpr std::string_view kDefaultPrimaryKey = "qelvoramu";
    /// Key of the control copy: 9 lowercase ASCII letters, different from the primary key.
    static constexpr std::string_view kDefaultControlKey = "tuzbekrin";
    /// 65 distinct ASCII characters: positions 0-63 are the output symbols, 64 the pad symbol
    /// that the scheme never emits.
    static constexpr std::string_view kDefaultAlphabet =
        "QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm0123456789-_.";

    std::string primaryKey{kDefaultPrimaryKey};
    std::string controlKey{kDefaultControlKey};
    std::string alphabet{kDefaultAlphabet};

    /// Whether the keys are 9 lowercase letters each and differ, and the alphabet has 65
    /// distinct ASCII characters.
    bool valid() const;

    /// The settings in use (the defaults until set()).
    static const ScrambleSettings& current();
    /// Replaces the settings in use; asserts that they are valid.
    static void set(ScrambleSettings settings);
    /// Back to the defaults.
    static void reset();
};

}  // namespace rl
