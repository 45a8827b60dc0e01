#pragma once
// Names of the parts a player's car or suspect template carries: the car builder
// (content/CarModels.cpp) names them, the car's components find them by these names.
#include <array>
#include <string>
#include <string_view>

namespace rl::carparts {

/// Templates: "cars/car<N>" (N 0..25 or "_daily1") and "aiCars/aiCar<n>" (n 0..4).
inline constexpr const char* kPlayerTemplatePrefix = "cars/car";
inline constexpr const char* kSuspectTemplatePrefix = "aiCars/aiCar";
/// The daily challenge's car: "cars/car_daily1".
inline constexpr const char* kDailyCarId = "_daily1";

/// Tag of the player's car root (the whole tree: body, wheels, shadow, effects).
inline constexpr const char* kFullBodyTag = "full_body";
/// The player's body; a suspect's body is kSuspectBodyPrefix + its number.
inline constexpr const char* kPlayerBody = "car_body";
inline constexpr const char* kSuspectBodyPrefix = "aiCarBody";
/// Every part of a suspect carries this suffix after the part's name ("stop_left_opponent").
inline constexpr const char* kOpponentSuffix = "_opponent";

// Lights.
inline constexpr const char* kStopLeft = "stop_left";
inline constexpr const char* kStopRight = "stop_right";
inline constexpr const char* kStopMiddle = "stop_middle";
inline constexpr const char* kLeftFlareMirror = "left_flare_mirror";
inline constexpr const char* kRightFlareMirror = "right_flare_mirror";
inline constexpr const char* kSpotlight = "Spotlight";
inline constexpr const char* kFarLights = "far_lights";
inline constexpr const char* kLightGroundDummy = "light_ground_dummy";
inline constexpr const char* kLightGround = "light_ground";
/// The headlamps' light on the road ahead (lit at night and where flares are shown).
inline constexpr const char* kHeadGlowLeft = "head_road_glow_left";
inline constexpr const char* kHeadGlowRight = "head_road_glow_right";

// Exhaust flames (player only) and the suspect's engine emitter.
inline constexpr const char* kMuzzleDummy = "muzzle_flash_dummy";
inline constexpr const char* kMuzzleDummySecond = "muzzle_flash_dummy_second";
inline constexpr const char* kAiEngineSource = "aiEngineAudioSource";

// Wheels: a follower under the root per wheel (kept level), its point on the leaning body, and
// the drawn wheel under the follower.
inline constexpr const char* kFrontLeft = "front_left";
inline constexpr const char* kFrontRight = "front_right";
inline constexpr const char* kRearLeft = "rear_left";
inline constexpr const char* kRearRight = "rear_right";
inline constexpr const char* kFrontLeftDummy = "front_left_dummy";
inline constexpr const char* kFrontRightDummy = "front_right_dummy";
inline constexpr const char* kRearLeftDummy = "rear_left_dummy";
inline constexpr const char* kRearRightDummy = "rear_right_dummy";
inline constexpr const char* kWheelFL = "wheel_FL";
inline constexpr const char* kWheelFR = "wheel_FR";
inline constexpr const char* kWheelRL = "wheel_RL";
inline constexpr const char* kWheelRR = "wheel_RR";
/// Hub material of wheel set N (0-7, chosen in the garage): this + N. The drawn wheels carry it
/// in their second material slot.
inline constexpr const char* kWheelHubMaterialPrefix = "carWheels/hub";

// Body materials: carMaterialPath(id) + a slot ("carMat/car3/car3_body"); + kNightSuffix, the
// night set ("carMat/car3/car3_body_n"); + kPaintSuffix + a paint number, one of the police car's
// paints ("carMat/car25/car25_cam_d_2"; its night sets end in kNightSuffix + "_" + the number).
/// The slots of a car body, in order: paint, matte parts, glass (cam) and chrome (krom).
inline constexpr std::array<const char*, 4> kMaterialSlots = {"_body", "_mat", "_cam", "_krom"};
inline constexpr const char* kNightSuffix = "_n";
inline constexpr const char* kPaintSuffix = "_d_";
/// "carMat/car<id>/car<id>" for a car id ("3", "_daily1").
inline std::string carMaterialPath(std::string_view id) {
    const std::string car = "car" + std::string(id);
    return "carMat/" + car + "/" + car;
}

// Shadow: the drawn blob under the root follows its point on the body.
inline constexpr const char* kShadowDummy = "shadow_dummy";
inline constexpr const char* kShadowCar = "shadow_car";

// Snow splashes at the four wheels (player only), in the order FL, FR, RL, RR.
inline constexpr const char* kSnowSplashDummies[] = {"snow_splash_dummy_FL", "snow_splash_dummy_FR",
                                                     "snow_splash_dummy_RL", "snow_splash_dummy_RR"};

// Skids: marks under the rear wheels (player only) and tyre smoke.
inline constexpr const char* kSkidLeft = "skid_left";
inline constexpr const char* kSkidRight = "skid_right";
inline constexpr const char* kSkidSmokeLeft = "particle_skid_smoke_left";
inline constexpr const char* kSkidSmokeRight = "particle_skid_smoke_right";

// Effect templates the car builder registers and the car's components instantiate.
inline constexpr const char* kFarLightsTemplate = "fx/far_lights";
inline constexpr const char* kLightGroundTemplate = "fx/light_ground";
inline constexpr const char* kCrashSmokeTemplate = "fx/crash_smoke";
inline constexpr const char* kMuzzleSprite = "sprites/muzzle_flash";
inline constexpr const char* kSnowSplashEffect = "particles/particle_snow_splash";
inline constexpr const char* kSnowSmokeEffect = "particles/particle_snow_smoke";

/// `part` as the player's car (false) or a suspect (true) names it.
inline std::string named(const char* part, bool suspect) {
    return suspect ? std::string(part) + kOpponentSuffix : std::string(part);
}

/// A suspect's body: "aiCarBody<n>".
inline std::string suspectBody(int n) { return kSuspectBodyPrefix + std::to_string(n); }

}  // namespace rl::carparts
