#pragma once
// What SDL knows about the device, handed to the engine layer's device queries.
#include <string>
#include <vector>

namespace rl::device {

/// SDL's list of the user's preferred locales as "ll" or "ll_CC" names, most wanted first.
std::vector<std::string> sdlPreferredLocales();

/// Makes the device queries (platform/Device.h) ask SDL where it knows more than the environment.
void installSdlDeviceQueries();

}  // namespace rl::device
