#pragma once
#include <cstdint>

#include "content/audio/Dsp.h"

namespace rl::content::synth {

/// Horn families: car (two bright tones), minibus (two lower tones), truck (an air-horn chord).
enum class HornKind { Car, Minibus, Truck };

/// A one-shot honk; `variant` picks the tones and the rhythm (short, long, double).
Buffer synthHorn(HornKind kind, int variant);
/// The player's horn: a steady two-tone loop held while the horn button is down; `variant`
/// picks the pair of tones.
Buffer synthHornLoop(int variant);
/// A crash: impact thump, crunch, ringing panels and falling glass.
Buffer synthCrash(std::uint64_t seed);
/// A lighter knock of metal on metal.
Buffer synthHit(std::uint64_t seed);
/// Tyre squeal of `seconds`.
Buffer synthSkid(std::uint64_t seed, double seconds);
/// The turbo's blow-off valve venting on an up-shift.
Buffer synthBlowOff(std::uint64_t seed);
/// An exhaust backfire: a pop and a few crackles.
Buffer synthBackfire(std::uint64_t seed);
/// A car rushing past close by (air whoosh and a Doppler-falling engine tone).
Buffer synthTrafficPass(std::uint64_t seed);
/// Ambulance siren loop: the two-tone hi-lo.
Buffer synthSirenHiLo();
/// Police siren loop: the rising and falling wail.
Buffer synthSirenWail();
/// A burst of police radio chatter with squelch.
Buffer synthPoliceRadio(std::uint64_t seed);
/// Rain loop: a wash of noise with drops.
Buffer synthRain();
/// A thunder roll.
Buffer synthThunder(std::uint64_t seed);
/// Interface whoosh.
Buffer synthWhoosh();
/// Interface coin.
Buffer synthCoin();

}  // namespace rl::content::synth
