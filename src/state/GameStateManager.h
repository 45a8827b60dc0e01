#pragma once
#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "state/GameEnums.h"
#include "state/SceneNames.h"

namespace rl {

class CarMover;
class GameObject;
class Light;
class Renderer;

/// The application-wide game state (static members, alive for the whole run, reset only by
/// resetStatics()) and, as a component, the race set-up of a race scene: it creates the
/// player's car, dresses it for the location, and in the police chase creates the suspects.
class GameStateManager : public Component {
public:
    /// The object a race scene's set-up lives on.
    static constexpr const char* kObjectName = "GameStateManager";

    // Race configuration, chosen in the menus --------------------------------------------------
    static inline GameMode gameMode = GameMode::SPRINT;
    static inline DifficultyMode difficultyMode = DifficultyMode::TEK_YON;
    static inline Level selectedLevel = Level::SUBURB;
    /// Zero-based catalogue number of the player's car.
    static inline int selectedCarNo = 0;
    /// Body tint chosen in the garage.
    static inline Color carColor{0, 0, 0, 0};
    /// Paint number of the selected car (police-car materials and siren colours).
    static inline int carMaterialNo = 1;
    static inline int carWheelNo = 0;
    static inline float carSpeed = 55;
    static inline float carHandling = 100;
    static inline float carBraking = 50;
    static inline bool carHasExtraLife = false;
    static inline int trafficDensity = 0;
    static inline ControllerMode controllerMode = ControllerMode::ANALOG;
    static inline AccelerationMode accelerationMode = AccelerationMode::MANUAL;
    static inline bool hornEnabled = false;
    static inline bool selektorEnabled = false;
    /// Scene the loader opens next: scenes::kMenu, kCarSelect, kGame or kRestart (empty: none).
    static inline std::string menuToLoad;
    static inline int openGarageWithCarOrder = -1;

    // Race run-time state ------------------------------------------------------------------------
    static inline GameState gameState = GameState::MAIN_MENU;
    static inline CarState carState = CarState::BLINKING;
    static inline CarHitState carHitState = CarHitState::NONE;
    static inline bool leftExtraLife = false;
    static inline bool crashedOnce = false;
    /// Hard crashes since application start (never reset).
    static inline int timesCrashed = 0;
    /// Brake inputs since application start.
    static inline int timesBrakePressed = 0;
    static inline int BRAKE_REMINDER_FREQUENCY = 2;

    // Police chase -----------------------------------------------------------------------------
    /// The suspects' cars, the active one and its driving model: objects of the current race
    /// scene, cleared when the race set-up goes with its scene (never pointing into a dead one).
    static inline std::array<GameObject*, 5> aiCars{};
    /// Suspects summoned so far in this race; suspect k uses aiCars[k % 5].
    static inline int curAINo = 0;
    static inline GameObject* activeAICar = nullptr;
    static inline CarMover* activeAIMover = nullptr;
    static inline CarState aiCarState = CarState::BLINKING;
    static inline CarHitState aiCarHitState = CarHitState::NONE;
    static inline PoliceState policeState = PoliceState::IDLE;

    // Constants and application-wide members ----------------------------------------------------
    /// One-based catalogue id of the police car.
    static constexpr int POLICE_ID = 26;
    static constexpr int POLICE_GARAGE_LOCATION = 0;
    static inline int lastPlayedMusicNo = 0;
    static inline float timesGamePlayedAfterVungle = 0;
    static inline bool isBackFromGame = false;

    /// HIGH shows the lamps' flares and their reflections on the wet road in the rain and the
    /// headlight flares in the garage. The start-up reads the player's choice (loadGfxQuality);
    /// the main menu's options change it.
    static inline GfxQuality gfxQuality = GfxQuality::LOW;
    /// The quality before the player has chosen one: every device the game runs on draws the flares
    /// (a handful of soft quads) without missing frames.
    static constexpr GfxQuality kDefaultGfxQuality = GfxQuality::HIGH;
    /// Sets gfxQuality from the save: the saved choice, kDefaultGfxQuality when there is none
    /// (or the saved text names no quality).
    static void loadGfxQuality();
    /// Sets gfxQuality and saves it as the player's choice.
    static void saveGfxQuality(GfxQuality quality);

    // Declared and never changed by any rule of the game; kept for the rules that test them.
    static inline bool joystickConnected = false;
    /// Tilt calibration offset.
    static inline float accOffset = 0;
    static inline bool leftHandTrafficEnabled = false;
    static inline bool replaysEnabled = false;
    static inline bool canRecordVideo = false;
    static inline bool isMediumDevice = false;
    static inline CameraAngle cameraAngle = CameraAngle::THIRD_PERSON;

    /// Top speed of the player's car: carSpeed * 1.7 + 9 (55 gives 102.5).
    static float getMaxSpeed() { return carSpeed * 1.7f + 9.0f; }
    /// Lateral speed factor: carHandling * 2.95 + 710 (100 gives 1005).
    static float getBaseStrafeSpeed() { return carHandling * 2.95f + 710.0f; }
    /// Speed lost per second while braking: carBraking * 1.35 + 40 (50 gives 107.5).
    static float getBraking() { return carBraking * 1.35f + 40.0f; }
    /// The race scene of selectedLevel.
    static std::string getSelectedLevelName();
    /// Rain-level light flares and extra light clones are shown.
    static bool canShowFlares() { return selectedLevel == Level::RAINY && gfxQuality != GfxQuality::LOW; }
    static bool isPoliceCar() { return selectedCarNo + 1 == POLICE_ID; }
    /// Whether the race drives the police car: the daily run always drives its own car.
    static bool racesPoliceCar() { return isPoliceCar() && gameMode != GameMode::DAILY; }
    /// Free-ride traffic densities run from 0 (an empty road) to this.
    static constexpr int kMaxTrafficDensity = 17;
    /// The density of a density slider's value (0..1), as the mode select turns it.
    static int trafficDensityFromSlider(float value) {
        const float v = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
        return static_cast<int>(v * static_cast<float>(kMaxTrafficDensity));
    }
    /// Figures of the fixed car of the daily run.
    static constexpr float kDailyCarSpeed = 74.0f;
    static constexpr float kDailyCarHandling = 70.0f;
    static constexpr float kDailyCarBraking = 45.0f;
    /// Chooses the daily run's own car and its figures, as the mode select does.
    static void selectDailyCar() {
        carSpeed = kDailyCarSpeed;
        carHandling = kDailyCarHandling;
        carBraking = kDailyCarBraking;
        selectedCarNo = -1;
    }

    /// Every static back to its start-up default (tests; the application starts with them).
    static void resetStatics();

    // Race set-up ---------------------------------------------------------------------------------
    /// Creates suspect car `aiNo` from "aiCars/aiCar<aiNo>", parked far behind the road.
    static void instantiateAI(Engine& engine, int aiNo);
    /// Makes the next suspect the active one, at z = initPosZ.
    static void summonAI(Engine& engine, float initPosZ, PoliceState state);

    GameObject* ourCar() const { return ourCar_; }
    GameObject* carBody() const { return carBody_; }

protected:
    void awake() override;
    void onDestroy() override;
    void start() override;

private:
    void initCar();
    void initAI();

    GameObject* ourCar_ = nullptr;
    GameObject* carBody_ = nullptr;
    CarMover* carMover_ = nullptr;
    GameObject* lightGroundObj_ = nullptr;
    GameObject* farLightsObj_ = nullptr;
    Light* spotLight_ = nullptr;
};

/// Tags and names the race set-up relies on.
inline constexpr const char* kPlayerBodyTag = "body";
inline constexpr const char* kSuspectBodyTag = "body_ai";

}  // namespace rl
