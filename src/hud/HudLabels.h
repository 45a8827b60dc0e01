#pragma once
#include <string>

namespace rl {

/// The text of one of the race HUD's label keys in the interface language (English where no
/// translation is known); the key itself for a key it does not know.
std::string hudLabel(const char* key);

}  // namespace rl
