#pragma once
#include <string>

namespace rl {

/// The text of one of the race HUD's label keys in the interface language (from the label table;
/// the HUD's own English text for a key the table lacks); the key itself for one it does not know.
std::string hudLabel(const char* key);

}  // namespace rl
