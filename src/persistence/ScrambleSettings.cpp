/*
 * Holds the single set of keys and alphabet in use and checks its shape. set() and reset() assign
 * into the same object that current() refers to, so a reference taken earlier shows the new
 * values.
 */
#include "persistence/ScrambleSettings.h"

#include <cassert>

namespace rl {

namespace {

/// Length of each key, in characters.
constexpr std::size_t kKeyLength = 9;
/// Output symbols plus the pad symbol.
constexpr std::size_t kAlphabetLength = 65;

// Built on first use, so it is ready even when called during another file's static initialisation.
ScrambleSettings& slot() {
    static ScrambleSettings s;
    return s;
}

bool validKey(std::string_view key) {
    if (key.size() != kKeyLength) return false;
    for (char c : key)
        if (c < 'a' || c > 'z') return false;
    return true;
}

}  // namespace

bool ScrambleSettings::valid() const {
    if (!validKey(primaryKey) || !validKey(controlKey) || primaryKey == controlKey) return false;
    if (alphabet.size() != kAlphabetLength) return false;
    bool seen[128] = {};
    for (char c : alphabet) {
        const auto u = static_cast<unsigned char>(c);
        // The range test has to come before `seen[u]`, which has 128 slots; the cast above keeps
        // bytes beyond 127 from turning negative where char is signed.
        if (u >= 128 || u <= 32 || seen[u]) return false;
        seen[u] = true;
    }
    return true;
}

const ScrambleSettings& ScrambleSettings::current() { return slot(); }

void ScrambleSettings::set(ScrambleSettings settings) {
    assert(settings.valid() && "scramble settings must be two 9-letter keys and 65 distinct ASCII symbols");
    slot() = std::move(settings);
}

void ScrambleSettings::reset() { slot() = ScrambleSettings{}; }

}  // namespace rl
