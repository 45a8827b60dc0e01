#pragma once
// Protected values: every value stored twice, scrambled with two different keys.
#include <string>
#include <string_view>

namespace rl {

/// Writes and reads protected values in the preferences store. A value is read back only when
/// both of its copies exist and agree; otherwise the caller's default is returned.
class SaveHelper {
public:
    /// Write both copies of the value's text. Not flushed.
    static void SaveInt(std::string_view key, int value);
    static void SaveFloat(std::string_view key, float value);
    static void SaveBool(std::string_view key, bool value);

    /// The stored value when HasKey(key) and its text parses; `def` otherwise.
    static int LoadInt(std::string_view key, int def);
    static float LoadFloat(std::string_view key, float def);
    static bool LoadBool(std::string_view key, bool def);

    /// Both copies exist and unscramble to the same text.
    static bool HasKey(std::string_view key);

    /// Asks for the preferences store to be written to disk at the end of this frame (all saves
    /// of the frame then land in one file replacement); see Prefs::requestFlush().
    static void WriteToDisc();

private:
    static void saveText(std::string_view key, std::string_view text);
    /// The unscrambled primary copy when HasKey(key); empty otherwise.
    static bool loadText(std::string_view key, std::string& out);
};

}  // namespace rl
