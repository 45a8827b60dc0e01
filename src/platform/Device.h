#pragma once
// What the game may ask about the device it runs on: its languages, model, system and folders.
#include <string>
#include <vector>

namespace rl::device {

/// The user's languages, most wanted first, as locale names such as "pt_BR" or "de": the
/// system's list (see setSystemLocaleSource), then the POSIX settings LC_ALL, LC_MESSAGES and LANG
/// (encoding and modifier cut off; "C" and "POSIX" left out). Read anew on every call.
std::vector<std::string> preferredLocales();

/// Where the system's own list of the user's languages comes from ("ll" or "ll_CC" names). The
/// window backend installs SDL's; without one (headless) the environment's LANG and then the
/// entries of LANGUAGE stand in, which is what SDL reads on Linux. nullptr removes it.
using LocaleSource = std::vector<std::string> (*)();
void setSystemLocaleSource(LocaleSource source);

/// The device's model as the system names it (the board's product name, else the machine type).
std::string model();
/// The operating system's name and version, e.g. "Linux 6.1.0".
std::string operatingSystem();
/// The logged-in user's display name (the account's full name, else its login; "Player" when none).
std::string userName();

/// The user's pictures folder: XDG_PICTURES_DIR from the environment or from
/// $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME/Pictures. Empty when there is no home folder.
std::string picturesFolder();

}  // namespace rl::device
