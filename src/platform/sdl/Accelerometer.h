#pragma once
#include "platform/Math.h"

typedef struct _SDL_Sensor SDL_Sensor;

namespace rl {

/// How the screen is turned relative to the device's natural (portrait) orientation.
enum class ScreenTurn { Portrait, Landscape, LandscapeFlipped, PortraitFlipped };

/// The device's accelerometer through SDL's sensor API, in the game's convention: g units,
/// x along the screen's long side (positive when the right side dips), y along the short side,
/// a device lying flat face up reads (0, 0, -1).
class Accelerometer {
public:
    Accelerometer() = default;
    ~Accelerometer();
    Accelerometer(const Accelerometer&) = delete;
    Accelerometer& operator=(const Accelerometer&) = delete;

    /// Opens the first accelerometer; false when the device has none (desktop).
    bool open();
    bool isOpen() const;
    /// The latest reading in the game's convention for the screen's current turn.
    Vec3 read(ScreenTurn turn) const;

    /// Converts SDL's reading (m/s^2 in the device's natural axes, at rest +g pointing away from
    /// the ground) into the game's convention for a screen turned `turn`.
    static Vec3 toGame(Vec3 sdlMetersPerSecond2, ScreenTurn turn);

private:
    SDL_Sensor* sensor_ = nullptr;
    bool browserMotion_ = false;  // the browser build reads the page's device motion instead
};

}  // namespace rl
