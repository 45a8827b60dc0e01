#pragma once
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace rl::content {

/// Resource paths of the game's sounds, all made by the synthesiser at first load.
namespace clips {
/// Engine families, as the car models name them: small four, six, sports eight, heavy truck
/// engine, and a twelve.
inline constexpr std::string_view kEngineInline4 = "sounds/engine_1";
inline constexpr std::string_view kEngineV6 = "sounds/engine_2";
inline constexpr std::string_view kEngineV8 = "sounds/engine_3";
inline constexpr std::string_view kEngineHeavy = "sounds/engine_4";
inline constexpr std::string_view kEngineV12 = "sounds/engine_5";
inline constexpr std::string_view kAmbulanceSiren = "sounds/siren/ambulance";
inline constexpr std::string_view kPoliceSiren = "sounds/siren/police";
inline constexpr std::string_view kRain = "sounds/rain";
inline constexpr std::string_view kGuiWhoosh = "sounds/gui/whoosh";
inline constexpr std::string_view kGuiCoin = "sounds/gui/coin";
inline constexpr std::string_view kMenuMusic = "music/menu1";
/// Prefixes of the numbered families ("sounds/crash" + "1" ...), with their sizes.
struct Family {
    std::string_view prefix;
    int count;
};
/// The player's horns ("sounds/horn_car_1" ...): steady loops, held while the button is down.
inline constexpr Family kPlayerHorn{"sounds/horn_car_", 3};
inline constexpr Family kCrash{"sounds/crash", 3};
inline constexpr Family kHit{"sounds/hit", 3};
inline constexpr Family kSkid{"sounds/skid", 3};
inline constexpr Family kBlowOff{"sounds/blowoff", 2};
inline constexpr Family kBackfire{"sounds/backfire", 3};
inline constexpr Family kTrafficPass{"sounds/pass", 3};
inline constexpr Family kCarHorn{"sounds/horn/car", 3};
inline constexpr Family kMinibusHorn{"sounds/horn/minibus", 3};
inline constexpr Family kTruckHorn{"sounds/horn/truck", 3};
inline constexpr Family kPoliceRadio{"sounds/radio", 3};
inline constexpr Family kThunder{"sounds/thunder", 2};
/// The race tracks "music/1" ... "music/4".
inline constexpr Family kRaceMusic{"music/", 4};
}  // namespace clips

/// Makes the clip for a resource path from its recipe; nullptr when no recipe has this path.
/// Deterministic: the same path always gives the same samples.
ClipPtr synthesizeClip(std::string_view path);

/// Every path that synthesizeClip knows (for tests, tools and the benchmark).
std::vector<std::string> allClipPaths();

/// Whether the clip at `path` is meant to loop (engines, sirens, rain, music, the player's horn).
bool isLoopClip(std::string_view path);

}  // namespace rl::content
