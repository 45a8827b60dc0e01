/*
 * Holds the definitions behind the shared game state and sets up a race scene in two steps.
 * awake() creates the player's car, picks its materials by level, car and mode, and in a police
 * race also creates the suspects. start() then enables the driving and collision components on the
 * body found in awake(), resets the race's run-time state and switches the car's lights. Suspects
 * are created together and brought into play one at a time by summonAI(). Their pointers are
 * static, so they are cleared both when a race scene begins and when it goes.
 */
#include "state/GameStateManager.h"

#include "persistence/SaveGameManager.h"
#include "platform/Engine.h"
#include "platform/Light.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "state/Globals.h"
#include "state/SceneNames.h"
#include "vehicle/CarMover.h"
#include "vehicle/CarParts.h"
#include "vehicle/WheelMover.h"
#include "world/AmbulanceController.h"
#include "world/CarCollisionDetector.h"

namespace rl {

namespace {
// Emission strengths for the car's materials on the two night levels. The police car's glass has
// its own value in the rain and shares the city value otherwise.
constexpr float kNightEmissionRain = 0.45f;
constexpr float kNightEmissionCity = 0.06f;
constexpr float kPoliceGlassEmissionRain = 0.55f;
// Suspect i is parked at z = -5000 * i, from 0 down to -20000, which keeps the waiting cars apart.
constexpr float kSuspectParkSpacing = 5000.0f;
constexpr float kFirstSuspectZ = 750.0f;

// Rain counts as night for the choice of materials, but the headlights are switched on for
// CITY_NIGHT alone.
bool isNightLevel() {
    return GameStateManager::selectedLevel == Level::CITY_NIGHT || GameStateManager::selectedLevel == Level::RAINY;
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

/// Replaces the body's slots (carparts::kMaterialSlots) by the night set at prefix + slot + "_n";
/// calls onBody for a new paint material. Slots naming none of these keep theirs.
template <class OnBody>
void dressNight(Resources& res, std::vector<MaterialPtr>& mats, const std::string& prefix, OnBody onBody) {
    // Each material is matched by whether its name contains a slot name, and the first match in
    // kMaterialSlots order wins. Empty entries are skipped.
    for (auto& slot : mats) {
        if (!slot) continue;
        for (std::size_t i = 0; i < carparts::kMaterialSlots.size(); ++i) {
            if (!contains(slot->name, carparts::kMaterialSlots[i])) continue;
            MaterialPtr m = res.material(prefix + carparts::kMaterialSlots[i] + carparts::kNightSuffix);
            // Slot 0 is the paint. It is copied before onBody changes its colour or emission, so
            // the material handed out by the resources stays as it was for other users.
            if (i == 0 && m) {
                m = std::make_shared<Material>(*m);
                onBody(*m);
            }
            slot = m;
            break;
        }
    }
}

// Works on a copy of the material, so the emission does not leak into other objects sharing it. A
// slot that is out of range or empty is ignored.
void setEmission(std::vector<MaterialPtr>& mats, std::size_t slot, float v) {
    if (slot >= mats.size() || !mats[slot]) return;
    mats[slot] = std::make_shared<Material>(*mats[slot]);
    mats[slot]->setFloat(kEmissionFactor, v);
}

void switchObject(GameObject* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

std::string GameStateManager::getSelectedLevelName() { return scenes::raceSceneOf(selectedLevel); }

void GameStateManager::loadGfxQuality() {
    const std::string saved = SaveGameManager::getGraphicsQuality();
    gfxQuality = saved == SaveGameManager::GRAPHICS_LOW    ? GfxQuality::LOW
                 : saved == SaveGameManager::GRAPHICS_HIGH ? GfxQuality::HIGH
                                                           : kDefaultGfxQuality;
}

void GameStateManager::saveGfxQuality(GfxQuality quality) {
    gfxQuality = quality;
    SaveGameManager::saveGraphicsQuality(quality == GfxQuality::LOW ? SaveGameManager::GRAPHICS_LOW
                                                                    : SaveGameManager::GRAPHICS_HIGH);
}

// Repeats the initialisers from the class definition, so a default changed there has to be changed
// here as well, and a new static needs a line here.
void GameStateManager::resetStatics() {
    gameMode = GameMode::SPRINT;
    difficultyMode = DifficultyMode::TEK_YON;
    selectedLevel = Level::SUBURB;
    selectedCarNo = 0;
    carColor = Color{0, 0, 0, 0};
    carMaterialNo = 1;
    carWheelNo = 0;
    carSpeed = 55;
    carHandling = 100;
    carBraking = 50;
    carHasExtraLife = false;
    trafficDensity = 0;
    controllerMode = ControllerMode::ANALOG;
    accelerationMode = AccelerationMode::MANUAL;
    hornEnabled = false;
    selektorEnabled = false;
    menuToLoad.clear();
    openGarageWithCarOrder = -1;
    gameState = GameState::MAIN_MENU;
    carState = CarState::BLINKING;
    carHitState = CarHitState::NONE;
    leftExtraLife = false;
    crashedOnce = false;
    timesCrashed = 0;
    timesBrakePressed = 0;
    BRAKE_REMINDER_FREQUENCY = 2;
    aiCars = {};
    curAINo = 0;
    activeAICar = nullptr;
    activeAIMover = nullptr;
    aiCarState = CarState::BLINKING;
    aiCarHitState = CarHitState::NONE;
    policeState = PoliceState::IDLE;
    lastPlayedMusicNo = 0;
    timesGamePlayedAfterVungle = 0;
    isBackFromGame = false;
    // This is the value before loadGfxQuality() runs; kDefaultGfxQuality comes in only there, when
    // the save names no quality.
    gfxQuality = GfxQuality::LOW;
    joystickConnected = false;
    accOffset = 0;
    leftHandTrafficEnabled = false;
    replaysEnabled = false;
    canRecordVideo = false;
    isMediumDevice = false;
    cameraAngle = CameraAngle::THIRD_PERSON;
    Globals::reset();
}

// Race set-up ---------------------------------------------------------------------------------------

void GameStateManager::awake() {
    Globals::canHideFlares = false;
    // Suspects of an earlier race are gone with its scene.
    aiCars = {};
    activeAICar = nullptr;
    activeAIMover = nullptr;
    // The player's car comes first: start() relies on the body and light pointers that initCar()
    // stores.
    initCar();
    if (gameMode == GameMode::POLICE) initAI();
}

void GameStateManager::onDestroy() {
    // The suspects are objects of this race scene: forget them before they are freed.
    aiCars = {};
    activeAICar = nullptr;
    activeAIMover = nullptr;
}

void GameStateManager::initCar() {
    Engine& e = engine();
    Resources& res = e.resources();
    // selectDailyCar() leaves selectedCarNo at -1, which names no car, so the daily run takes its
    // id from kDailyCarId.
    const std::string s = gameMode == GameMode::DAILY ? carparts::kDailyCarId : std::to_string(selectedCarNo);
    ourCar_ = e.instantiate(carparts::kPlayerTemplatePrefix + s, Vec3(0.0f), identityQuat());
    // Returning here leaves the body and light pointers null, which start() tests before using
    // them.
    if (!ourCar_) {
        log::warn("The player's car \"cars/car{}\" is missing", s);
        return;
    }
    carBody_ = e.findWithTag(kPlayerBodyTag);
    Renderer* renderer = carBody_ ? carBody_->getComponent<Renderer>() : nullptr;
    if (renderer) {
        std::vector<MaterialPtr> mats = renderer->materials();
        const std::string prefix = carparts::carMaterialPath(s);
        const bool tint = gameMode != GameMode::DAILY;
        if (isNightLevel()) {
            const float emission = selectedLevel == Level::RAINY ? kNightEmissionRain : kNightEmissionCity;
            // The police car's look depends on its paint number, so its slots are filled by index
            // with numbered materials. With carMaterialNo 3, each name is the prefix, the slot
            // name, the night suffix and "_3".
            if (racesPoliceCar()) {
                const std::string n = std::string(carparts::kNightSuffix) + "_" + std::to_string(carMaterialNo);
                const auto& slots = carparts::kMaterialSlots;
                // Grows the list so that every slot index below is valid. A longer list keeps its
                // extra materials.
                if (mats.size() < slots.size()) mats.resize(slots.size());
                for (std::size_t i = 0; i < slots.size(); ++i) mats[i] = res.material(prefix + slots[i] + n);
                setEmission(mats, 0, emission);
                setEmission(mats, 2, selectedLevel == Level::RAINY ? kPoliceGlassEmissionRain : kNightEmissionCity);
            } else {
                dressNight(res, mats, prefix, [&](Material& m) {
                    // The daily car keeps the colour of its own material; the night emission
                    // applies to it all the same.
                    if (tint) m.color = carColor;
                    m.setFloat(kEmissionFactor, emission);
                });
            }
            renderer->setMaterials(mats);
        } else if (racesPoliceCar()) {
            // By day the numbered paint materials already carry the police car's colour, so
            // carColor is not applied.
            const std::string n = carparts::kPaintSuffix + std::to_string(carMaterialNo);
            const auto& slots = carparts::kMaterialSlots;
            if (mats.size() < slots.size()) mats.resize(slots.size());
            for (std::size_t i = 0; i < slots.size(); ++i) mats[i] = res.material(prefix + slots[i] + n);
            renderer->setMaterials(mats);
        } else if (tint) {
            if (Material* m = renderer->instanceMaterial(0)) m->color = carColor;
        }
    }
    // The wheel set chosen in the garage: its hub material on the four drawn wheels.
    if (MaterialPtr hub = res.material(carparts::kWheelHubMaterialPrefix + std::to_string(carWheelNo)))
        for (const char* name : {carparts::kWheelFL, carparts::kWheelFR, carparts::kWheelRL, carparts::kWheelRR})
            if (GameObject* wheel = ourCar_->findDescendant(name))
                if (Renderer* r = wheel->getComponent<Renderer>(); r && r->materialCount() > 1) {
                    // The hub is material 1, hence the check for more than one material. The list
                    // is a copy, so the change takes effect only through setMaterials().
                    std::vector<MaterialPtr> wm = r->materials();
                    wm[1] = hub;
                    r->setMaterials(std::move(wm));
                }
    // Kept for start(), which switches these lights according to the level.
    lightGroundObj_ = e.find(carparts::kLightGround);
    farLightsObj_ = e.find(carparts::kFarLights);
    spotLight_ = e.findComponent<Light>(carparts::kSpotlight);
    if (racesPoliceCar() && carBody_)
        if (AmbulanceController* sirens = carBody_->getComponent<AmbulanceController>())
            sirens->loadSirenMaterials(carMaterialNo);
}

void GameStateManager::initAI() {
    aiCars = {};
    // All five cars are created up front, so a later summons only has to move and enable one.
    for (int i = 0; i < 5; ++i) instantiateAI(engine(), i);
    // Must be zero before summonAI(), which picks the car from this counter and then advances it.
    // The first call takes car 0 and leaves the counter at 1.
    curAINo = 0;
    summonAI(engine(), kFirstSuspectZ, PoliceState::IDLE);
}

void GameStateManager::instantiateAI(Engine& e, int aiNo) {
    if (aiNo < 0 || aiNo >= static_cast<int>(aiCars.size())) return;
    const std::string n = std::to_string(aiNo);
    GameObject* car = e.instantiate(carparts::kSuspectTemplatePrefix + n,
                                    Vec3(0, 0, -kSuspectParkSpacing * static_cast<float>(aiNo)), identityQuat());
    // Stored even when null, so a missing template leaves an empty slot that summonAI()
    // recognises.
    aiCars[static_cast<std::size_t>(aiNo)] = car;
    if (!car) return;
    GameObject* body = car->findDescendant(carparts::suspectBody(aiNo));
    Renderer* renderer = body ? body->getComponent<Renderer>() : nullptr;
    if (!renderer) return;
    if (isNightLevel()) {
        std::vector<MaterialPtr> mats = renderer->materials();
        // Needs no paint callback, because the tint below is applied by day and by night.
        dressNight(e.resources(), mats, "aiCarMat/aiCar" + n + "/aiCar" + n, [](Material&) {});
        renderer->setMaterials(mats);
    }
    // Has to follow the night dressing, which would otherwise replace the tinted paint. A body
    // without a CarMover keeps its material's colour.
    if (Material* m = renderer->instanceMaterial(0)) {
        if (CarMover* mover = body->getComponent<CarMover>()) m->color = mover->aiColor;
    }
}

void GameStateManager::summonAI(Engine& e, float initPosZ, PoliceState state) {
    const int k = curAINo;
    curAINo = k + 1;
    // The five cars are reused in turn: the seventh summons has k = 6 and takes car 1 again.
    const std::size_t slot = static_cast<std::size_t>(k % 5);
    activeAICar = aiCars[slot];
    aiCarState = CarState::GOING;
    aiCarHitState = CarHitState::NONE;
    policeState = state;
    // The counter and the chase states have already moved on by here, so an empty slot still uses
    // up a summons.
    if (!activeAICar) return;

    GameObject* body = activeAICar->findDescendant(carparts::suspectBody(k % 5));
    if (CarMover* mover = body ? body->getComponent<CarMover>() : nullptr) {
        activeAIMover = mover;
        mover->myStart();
        mover->setEnabled(true);
        if (auto* wheels = body->getComponent<WheelMover>()) {
            wheels->initWheelsForAI();
            wheels->setEnabled(true);
        }
    }
    Vec3 p = activeAICar->position();
    // Only z changes; the car keeps its x and y.
    p.z = initPosZ;
    activeAICar->setPosition(p);

    const bool on = selectedLevel == Level::CITY_NIGHT;
    for (const char* part : {carparts::kSpotlight, carparts::kLightGround, carparts::kFarLights}) {
        GameObject* o = e.find(carparts::named(part, true));
        if (!o) continue;
        // Where the object has a Light, only that component is switched and the object stays
        // active. Objects without one are switched as a whole.
        if (Light* l = o->getComponent<Light>())
            l->setEnabled(on);
        else
            o->setActive(on);
    }
}

void GameStateManager::start() {
    // The body is null when the car's template or the tagged object was missing; the race state
    // below is set regardless.
    if (carBody_) {
        carMover_ = carBody_->getComponent<CarMover>();
        if (carMover_) carMover_->setEnabled(true);
        if (auto* detector = carBody_->getComponent<CarCollisionDetector>()) detector->setEnabled(true);
    }
    gameState = GameState::STARTING;
    carState = CarState::GOING;
    carHitState = CarHitState::NONE;
    // Each race begins with the extra life available again if the car has one.
    leftExtraLife = carHasExtraLife;

    if (selectedLevel == Level::CITY_NIGHT) {
        if (GameObject* spot = engine().find(carparts::kSpotlight)) spot->setActive(true);
        switchObject(lightGroundObj_, true);
        switchObject(farLightsObj_, true);
    } else {
        // Outside CITY_NIGHT, rain included, the spotlight's component and the first renderer
        // under the far lights are disabled while their objects stay active. The ground light is
        // deactivated as an object.
        if (spotLight_) spotLight_->setEnabled(false);
        switchObject(lightGroundObj_, false);
        if (farLightsObj_)
            if (auto* r = farLightsObj_->getComponentInChildren<Renderer>()) r->setEnabled(false);
    }
}

}  // namespace rl
