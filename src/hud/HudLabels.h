#pragma once
#include <string>

namespace rl {

/// The text of one of the race HUD's label keys in the interface language, from the label table
/// (data/labels), which is loaded on first use when nothing loaded it yet. A text the language
/// lacks falls back to the English one, a key the table lacks to the key itself; each gap is
/// logged once, naming the key.
std::string hudLabel(const char* key);

}  // namespace rl
