#pragma once
// The shared vocabulary of the game's state. The numbers are relied on where states are
// compared or stored.

namespace rl {

enum class CarState : int { BLINKING = 0, CRASHED = 1, GOING = 2 };
enum class CarHitState : int {
    NONE = 0,
    TINY_HIT = 1,
    TINY_HIT_SIDE = 2,
    TINY_HIT_FROM_BACK = 3,
    TINY_HIT_TO_BACK = 4
};
enum class PoliceState : int { IDLE = 0, ACTIVE = 1, DEAD = 2 };
enum class GameState : int { MAIN_MENU = 0, PAUSED = 1, RUNNING = 2, STARTING = 3, FINISHED = 4 };
/// One-way (tek yon) or two-way (cift yon) traffic.
enum class DifficultyMode : int { TEK_YON = 0, CIFT_YON = 1 };
enum class GameMode : int { SPRINT = 0, TIME_ATTACK = 1, RELAX = 2, DAILY = 3, POLICE = 4 };
enum class Level : int { SUBURB = 0, DESERT = 1, SNOW = 2, CITY_NIGHT = 3, RAINY = 4 };
/// Steering: tilt, left/right buttons, on-screen wheel.
enum class ControllerMode : int { ANALOG = 0, DIGITAL = 1, WHEEL = 2 };
enum class AccelerationMode : int { MANUAL = 0, AUTO = 1 };
enum class GfxQuality : int { LOW = 0, HIGH = 1 };
enum class CameraAngle : int { THIRD_PERSON = 0, FIRST_PERSON = 1 };

}  // namespace rl
