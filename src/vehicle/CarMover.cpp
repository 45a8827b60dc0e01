/*
 * Drives one car, the player's or, with isAI set, a police suspect's: it turns input into speed,
 * gear, rpm, lean and position, and handles wall hits, chase damage and the headlight flash. awake
 * gathers body parts and gear speeds; myStart must follow before the car drives, since it sets the
 * speeds and the road limit. update then works in a fixed order: controls, speed, gear, rpm, lean,
 * movement, boundary. Timed effects run as routines that reach update through flags such as
 * changingGear and through hit and police states held statically in GameStateManager, where both
 * cars see them.
 */
#include "vehicle/CarMover.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "hud/HUDManager.h"
#include "hud/HudNames.h"
#include "hud/PoliceChase.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Light.h"
#include "platform/ParticleSystem.h"
#include "platform/Renderer.h"
#include "platform/audio/AudioSource.h"
#include "state/GameStateManager.h"
#include "vehicle/CameraShakerMover.h"
#include "vehicle/CarParts.h"
#include "vehicle/ShadowMover.h"
#include "vehicle/SteeringController.h"
#include "world/RandomCarSpawner.h"
#include "world/TrafficMover.h"

namespace rl {

namespace {
// Share of full steering, which runs from -1 to 1, beyond which a tyre side counts as skidding.
constexpr float kSkidSteer = 0.95f;
constexpr float kBurnOutMinCarSpeed = 84.0f;
// Seconds of unbroken gas in first gear before the launch skid starts.
constexpr float kBurnOutHold = 0.65f;
constexpr float kTinyHitSeconds = 0.5f;
constexpr float kSideHitLossPerSecond = 5.0f;
// Same 78 units as the camera's kBaseDistance, so a reset car stands at the camera's closest
// following distance when the car asks for no extra distance.
constexpr float kResetAheadOfCamera = 78.0f;
// The high beam values are factors on the lamp's own intensity and range, not absolute settings.
constexpr float kHighBeamIntensity = 2.6f;
constexpr float kHighBeamRange = 1.75f;
constexpr float kCloneLightScale = 1.35f;
constexpr float kCloneDummyZ = 1.7f;
// The window ahead in which the headlight flash finds a car to move aside.
constexpr float kFlashBackLength = 10.0f;
constexpr float kFlashWindowFrom = 1.0f;
constexpr float kFlashWindowTo = 180.0f;
}  // namespace

// The table is static, so it is built on the first call and shared by all cars; the returned
// pointer stays valid for later calls.
const MessageTable* CarMover::messages() const {
    static const MessageTable table = MessageTable()
                                          .on(kResetCarMessage, &CarMover::resetCar)
                                          .on(kSetGasPressedMessage, &CarMover::setGasPressed)
                                          .on(kSetBrakePressedMessage, &CarMover::setBrakePressed)
                                          .on(kSetLeftPressedMessage, &CarMover::setLeftPressed)
                                          .on(kSetRightPressedMessage, &CarMover::setRightPressed)
                                          .on(kTurnSelektorOnMessage, &CarMover::turnSelektorOn)
                                          .on(kSetSpeedMessage, &CarMover::setSpeed);
    return &table;
}

// Queries ---------------------------------------------------------------------------------------

float CarMover::getStrafeSpeed() const { return gameObject().rotation().z * curStrafeSpeed; }
float CarMover::getPosX() const { return gameObject().position().x; }
float CarMover::getPosZ() const { return gameObject().position().z; }
// A quaternion component, not an angle in degrees: a pure roll of 20 degrees gives sin(10°), about
// 0.17. getRotX reads the same kind of value.
float CarMover::getRotZ() const { return gameObject().rotation().z; }
float CarMover::getRotX() const { return gameObject().rotation().x; }
bool CarMover::isVisible() const { return bodyRenderer_ && bodyRenderer_->isVisible(); }

// Index of the lane centre nearest to the car. The comparison is strict, so a car exactly between
// two lanes gets the lower index; with no spawner or no lanes the result is 0.
int CarMover::getCurLaneNo() const {
    if (!randomCarSpawner_) return 0;
    const auto& lanes = randomCarSpawner_->getLanes();
    const float x = getPosX();
    float best = 999.0f;
    int bestLane = 0;
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        const float d = std::fabs(lanes[i] - x);
        if (d < best) {
            best = d;
            bestLane = static_cast<int>(i);
        }
    }
    return bestLane;
}

// Picks the lane closest to the centre line on the driving side. With lanes at -6, -2, 2 and 6,
// right-hand traffic gives 2 and left-hand traffic gives -2. A lane at exactly 0 belongs to
// neither side, and if no lane qualifies the result is 0, the middle of the road.
float CarMover::startX() const {
    if (!randomCarSpawner_) return 0.0f;
    const bool leftSide = GameStateManager::leftHandTrafficEnabled;
    float best = 0.0f;
    bool found = false;
    for (float x : randomCarSpawner_->getLanes()) {
        if (leftSide ? x >= 0.0f : x <= 0.0f) continue;
        if (!found || std::fabs(x) < std::fabs(best)) best = x;
        found = true;
    }
    return best;
}

// The player and the suspect keep separate crash states; code that serves both cars must ask here
// instead of reading carState directly.
CarState CarMover::myState() const { return isAI ? GameStateManager::aiCarState : GameStateManager::carState; }

// Creation and start-up ---------------------------------------------------------------------------

void CarMover::awake() {
    body_ = &gameObject();
    // Kept because reduceHealth sets baseSpeed to 0 to stop a beaten suspect; myStart restores it
    // from here when the car is used again.
    modelBaseSpeed_ = baseSpeed;
    const float p = powerConstant;
    // Worked out once, while update calls gearStartSpeed with the current powerConstant. The rpm
    // formula and the shift points agree only as long as powerConstant stays unchanged after
    // awake.
    for (int g = 1; g <= kTopGear; ++g) speedAtGear[static_cast<std::size_t>(g)] = gearStartSpeed(g, p);

    measureTouchZones();
    calibOffset = GameStateManager::accOffset;

    leftStop_ = body_->findDescendant(carparts::named(carparts::kStopLeft, isAI));
    rightStop_ = body_->findDescendant(carparts::named(carparts::kStopRight, isAI));
    middleStop_ = body_->findDescendant(carparts::named(carparts::kStopMiddle, isAI));
    if (!GameStateManager::canShowFlares()) {
        for (GameObject* stop : {leftStop_, rightStop_}) {
            if (!stop) continue;
            if (GameObject* m = stop->findDescendant(carparts::kLeftFlareMirror)) m->setActive(false);
            if (GameObject* m = stop->findDescendant(carparts::kRightFlareMirror)) m->setActive(false);
        }
        if (GameObject* m = body_->findChild(carparts::kLeftFlareMirror)) m->setActive(false);
        if (GameObject* m = body_->findChild(carparts::kRightFlareMirror)) m->setActive(false);
    }
    // The headlamps light the road ahead at night, and where flares are shown.
    const bool headGlow = GameStateManager::selectedLevel == Level::CITY_NIGHT || GameStateManager::canShowFlares();
    for (const char* name : {carparts::kHeadGlowLeft, carparts::kHeadGlowRight})
        if (GameObject* glow = body_->findChild(carparts::named(name, isAI))) glow->setActive(headGlow);
    bodyRenderer_ = body_->getComponent<Renderer>();
}

void CarMover::start() {
    // A suspect is left alone here, so its myStart has to be called from outside when it joins the
    // chase.
    if (!isAI) myStart();
}

// Finds the partners, prepares lights and sound, then sets the driving values. The lookups come
// first because later steps use them: startX needs the spawner for its lanes. It can run again on
// a reused suspect, so state left from the last chase is set back here.
void CarMover::myStart() {
    Engine& e = engine();
    steeringController_ = e.findComponent<SteeringController>(SteeringController::kObjectName);
    cameraMover_ = e.findComponentWithTag<CameraShakerMover>(kMainCameraTag);
    soundManager_ = e.findComponent<SoundManager>(SoundManager::kObjectName);
    randomCarSpawner_ = e.findComponent<RandomCarSpawner>(RandomCarSpawner::kObjectName);
    // Optional: the reduced HUD has no combo to break.
    hud_ = e.findComponent<HUDManager>(hud::kObjectName, Lookup::Optional);

    // Lights.
    farLights_ = e.find(carparts::named(carparts::kFarLights, isAI));
    if (GameObject* spot = body_->findDescendant(carparts::named(carparts::kSpotlight, isAI)))
        spotLight_ = spot->getComponent<Light>();
    lightGroundDummy_ = e.find(carparts::named(carparts::kLightGroundDummy, isAI));
    turnStopsOn(false);
    if (spotLight_) {
        // selektorRoutine multiplies these stored values and also returns to them, so they have to
        // be taken while the lamp is at its normal setting.
        originalSpotLightIntensity = spotLight_->intensity;
        originalSpotLightRange = spotLight_->range;
    }

    // Night clones: what the high beam shows.
    if ((GameStateManager::selectedLevel == Level::CITY_NIGHT || GameStateManager::canShowFlares()) && !isAI) {
        // The copies start with their renderers off, and selektorRoutine switches them on with the
        // high beam. The null checks on the copies keep a second run of myStart from cloning
        // again.
        if (lightGround && !cloneLightGround_) {
            cloneLightGround_ = e.clone(*lightGround);
            if (cloneLightGround_) {
                if (auto* r = cloneLightGround_->getComponentInChildren<Renderer>()) r->setEnabled(false);
                cloneLightGround_->setLocalScale(cloneLightGround_->localScale() * kCloneLightScale);
            }
        }
        if (farLights_ && !cloneFarLights_) {
            cloneFarLights_ = e.clone(*farLights_, body_);
            if (cloneFarLights_) {
                if (auto* r = cloneFarLights_->getComponentInChildren<Renderer>()) r->setEnabled(false);
                cloneFarLights_->setLocalPosition(farLights_->localPosition());
                cloneFarLights_->setLocalScale(farLights_->localScale());
            }
        }
        if (lightGroundDummy_ && !cloneLightGroundDummy_) {
            // The second dummy sits further ahead than the first: a local z of 10 becomes 17. The
            // copied ground light follows it, so the high beam's patch falls further up the road.
            cloneLightGroundDummy_ = &e.createObject(lightGroundDummy_->name() + "(Clone)", body_);
            cloneLightGroundDummy_->setLocalPosition(lightGroundDummy_->localPosition());
            cloneLightGroundDummy_->setLocalPosition(
                withZ(cloneLightGroundDummy_->localPosition(), kCloneDummyZ * lightGroundDummy_->localPosition().z));
        }
        if (cloneLightGround_ && cloneLightGroundDummy_)
            if (auto* follower = cloneLightGround_->getComponent<ShadowMover>())
                follower->setDummy(cloneLightGroundDummy_);
    }

    // Sound.
    if (soundManager_) {
        if (!isAI) {
            soundManager_->setCarHornSound(hornSound);
            soundManager_->setCarHornPitch(hornPitch);
        }
        if (isAI)
            if (GameObject* source = body_->findChild(carparts::kAiEngineSource))
                soundManager_->setAudioAICarEngine(source->getComponent<AudioSource>());
        soundManager_->setCarEngineSound(engineSound, isAI);
        soundManager_->setCarEngineVolume(engineVolume, isAI);
        soundManager_->setCarEnginePitch(extraPitch + 1.0f, isAI);
        soundManager_->playCarEngine(isAI);
    }

    changingGear = false;
    stopsOn = false;
    brakeToSkid = rightToSkid = leftToSkid = atLaunchToSkid = false;
    if (!isAI) body_->setPosition(withX(body_->position(), startX()));  // in a lane, not on the line
    // Taken after the move into the start lane, so it holds the real starting place.
    initPos = body_->position();
    curGear = 1;
    curRpm = baseRpm;
    // How far the car's centre may move from the middle of the road: a half width of 10 and a
    // carWidth of 2 leave 8 on either side. checkBoundary clamps to this value.
    YOL_KENARINA_MESAFE = world::kRoadHalfWidth - carWidth;

    if (!isAI) {
        curSpeed = baseSpeed;
        maxSpeed = GameStateManager::getMaxSpeed();
        baseStrafeSpeed = GameStateManager::getBaseStrafeSpeed();
        braking = GameStateManager::getBraking();
        canBurnOut = GameStateManager::carSpeed > kBurnOutMinCarSpeed;
    } else {
        // A suspect's speeds grow with the number of suspects summoned so far.
        const float k = static_cast<float>(GameStateManager::curAINo);
        aiHealth = 100;
        aiSpinAngle = 0;
        isWowing = false;
        aiShouldReactToHit = false;
        aiRandomState = 0;
        // A reused suspect car was stopped with base speed 0: it drives again.
        baseSpeed = modelBaseSpeed_;
        Vec3 lp = body_->localPosition();
        lp.z = 0;
        body_->setLocalPosition(lp);
        // With curAINo at 2 the suspect enters at 58 and tops out at 128; each further suspect
        // adds 6 and 10.
        curSpeed = 46 + 6 * k;
        maxSpeed = 108 + 10 * k;
        baseStrafeSpeed = 880;
        braking = 120;
        canBurnOut = true;
    }
    curStrafeSpeed = baseStrafeSpeed;
    // Both values follow from maxSpeed, so they have to come after it is set for either kind of
    // car. A maxSpeed of 140 gives an acceleration of 28, and 28 * 175 makes gearChange lower the
    // rpm by 4900 per second.
    maxAcceleration = maxSpeed * maxSpeed / 700.0f;
    changeGearSpeed = maxAcceleration * 175.0f;

    // Exhaust flames at the exhaust points the model has.
    for (const char* dummyName : {carparts::kMuzzleDummy, carparts::kMuzzleDummySecond}) {
        // The flame is created as a child of its exhaust point. A model may lack one or both
        // points; the matching pointer then isn't set here, and playMuzzle checks each one before
        // playing.
        GameObject* point = body_->findDescendant(dummyName);
        if (!point) continue;
        GameObject* fx = e.instantiate(carparts::kMuzzleSprite, point->position(), point->rotation(), point);
        if (!fx) continue;
        ParticleSystem* ps = fx->getComponentInChildren<ParticleSystem>();
        (dummyName == carparts::kMuzzleDummy ? muzzle_ : muzzleSecond_) = ps;
    }
}

// Per step ----------------------------------------------------------------------------------------

void CarMover::fixedUpdate(float) {
    if (engine().drawsPicture()) spinWheels();
    // The engine's pitch rises by one full unit from zero rpm to maxRpm: at half of maxRpm with no
    // extraPitch it is 1.5.
    if (soundManager_) soundManager_->setCarEnginePitch(extraPitch + curRpm / maxRpm + 1.0f, isAI);
    if (!isAI) readTouchZones();
}

// curSpeed is used directly as degrees per fixed step, so at speed 90 a wheel makes a full turn in
// four steps. The turn is purely visual, which is why fixedUpdate leaves it out when no picture is
// drawn.
void CarMover::spinWheels() {
    // By the speed each step (the right ones the other way): rotateLocal's turn, worked out once
    // for each side.
    const Quat spinLeft = spinLeft_({curSpeed, 0, 0});
    const Quat spinRight = spinRight_({-curSpeed, 0, 0});
    if (wheelFL) wheelFL->setLocalRotation(wheelFL->localRotation() * spinLeft);
    if (wheelRL) wheelRL->setLocalRotation(wheelRL->localRotation() * spinLeft);
    if (wheelFR) wheelFR->setLocalRotation(wheelFR->localRotation() * spinRight);
    if (wheelRR) wheelRR->setLocalRotation(wheelRR->localRotation() * spinRight);
}

// On a 1920 x 1080 screen the sides meet at x = 960, the brake zone reaches up to y = 378 and the
// gas zone to y = 432. The size is remembered so that readTouchZones can notice a change.
void CarMover::measureTouchZones() {
    const Screen& screen = engine().screen();
    measuredWidth_ = screen.width;
    measuredHeight_ = screen.height;
    halfScreenWidth = static_cast<float>(screen.width / 2);
    halfScreenHeightForBrake = 0.35f * static_cast<float>(screen.height);
    halfScreenHeightForGas = 0.4f * static_cast<float>(screen.height);
}

void CarMover::readTouchZones() {
    // In other modes the pedal flags are set through messages or by readControls, so they must not
    // be cleared below.
    if (GameStateManager::controllerMode != ControllerMode::ANALOG ||
        GameStateManager::accelerationMode != AccelerationMode::MANUAL)
        return;
    // A resized window or a turned device changes the screen: the zones follow it.
    if (const Screen& screen = engine().screen(); screen.width != measuredWidth_ || screen.height != measuredHeight_)
        measureTouchZones();
    // Both flags are rebuilt from the current touches each step; a lifted finger releases its
    // pedal simply by no longer being found.
    gasPressed = false;
    brakePressed = false;
    for (const Touch& t : input().touches) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        const float x = t.position.x, y = t.position.y;
        if (x < halfScreenWidth && y < halfScreenHeightForBrake) {
            brakePressed = true;
            if (GameStateManager::gameState == GameState::RUNNING) ++GameStateManager::timesBrakePressed;
        } else if (x > halfScreenWidth && y < halfScreenHeightForGas) {
            gasPressed = true;
        }
    }
}

void CarMover::readControls(float dt) {
    // Set again each frame, so automatic acceleration holds even after a message has cleared the
    // gas flag.
    if (GameStateManager::accelerationMode == AccelerationMode::AUTO) gasPressed = true;
    switch (GameStateManager::controllerMode) {
        case ControllerMode::ANALOG:
            // The tilt is measured from the calibrated rest position read in awake. With an offset
            // of 0.1, a tilt of 0.3 and a sensH of 2, the steering is 0.4.
            horizontal = clampf((input().acceleration.x - calibOffset) * sensH, -1.0f, 1.0f);
            break;
        case ControllerMode::DIGITAL: {
            const float step = kDigitalSteerRate * dt;
            // Holding both buttons counts as holding neither, and the steering runs back to the
            // centre. The return stops exactly at 0: from 0.03 with a step of 0.05 it gives 0, not
            // -0.02, which would make the car twitch from side to side.
            if (leftPressed && !rightPressed) {
                if (horizontal > -1.0f) horizontal -= step;
            } else if (rightPressed && !leftPressed) {
                if (horizontal < 1.0f) horizontal += step;
            } else if (horizontal > 0.0f) {
                horizontal = std::max(0.0f, horizontal - step);
            } else if (horizontal < 0.0f) {
                horizontal = std::min(0.0f, horizontal + step);
            }
            break;
        }
        case ControllerMode::WHEEL:
            if (steeringController_) horizontal = steeringController_->getHorizontal();
            break;
    }
}

// The state with no pedal in effect. update also comes here during a gear change and when the
// brake is held at baseSpeed, so the gas hold time starts over and the brake lights go out in
// those cases too.
void CarMover::release() {
    vertical = 0;
    atLaunchToSkid = false;
    timeGasPressed = 0;
    brakeToSkid = false;
    if (stopsOn) turnStopsOn(false);
}

void CarMover::update(float dt) {
    if (!isAI) readControls(dt);

    if (GameStateManager::gameState == GameState::RUNNING) {
        // The brake is tested first and so wins over the gas, even at baseSpeed, where it can slow
        // the car no further. This matters with automatic acceleration, where gasPressed stays
        // true.
        if (brakePressed) {
            if (curSpeed > baseSpeed) {
                vertical = -1;
                atLaunchToSkid = false;
                brakeToSkid = true;
                timeGasPressed = 0;
                curSpeed = std::max(baseSpeed, curSpeed - braking * dt);
                // stopsOn limits the switching to the moment of change. While the car blinks the
                // lights are not turned on and stopsOn stays false, so a brake still held
                // afterwards turns them on then.
                if (!stopsOn && myState() != CarState::BLINKING) turnStopsOn(true);
            } else {
                release();
            }
        } else if (gasPressed && !changingGear) {
            // A larger pull value means slower acceleration in that gear. The gas has no effect
            // while changingGear is set, which gives the short pause in acceleration at each
            // upshift.
            curSpeed += dt * maxAcceleration / (powerConstant * kGears[static_cast<std::size_t>(curGear)].pull);
            if (curSpeed >= maxSpeed) curSpeed = maxSpeed;
            brakeToSkid = false;
            vertical = 1;
            if (stopsOn) turnStopsOn(false);
            if (canBurnOut && curGear == 1 && timeGasPressed > kBurnOutHold && !atLaunchToSkid)
                startRoutine(launchSkid());
            timeGasPressed += dt;
        } else {
            release();
        }
        if (horizontal > kSkidSteer) {
            // Steering hard right marks the left side as skidding, and hard left the right side;
            // the two flags are never set together here.
            leftToSkid = true;
            rightToSkid = false;
        } else {
            leftToSkid = false;
            rightToSkid = horizontal < -kSkidSteer;
        }
    }

    // Placed after the pedals so that a rear-end bump overrides the gas and pitches the body as
    // braking does. It affects the lean only, not the speed.
    if ((!isAI && GameStateManager::carHitState == CarHitState::TINY_HIT_TO_BACK) ||
        (isAI && GameStateManager::aiCarHitState == CarHitState::TINY_HIT_FROM_BACK))
        vertical = -1;

    // Applies under gas as well, so the real gain in speed is the acceleration minus kCoastLoss.
    // Since baseSpeed is the floor, setting it to 0 is what lets a beaten suspect roll to a halt.
    if (curSpeed > baseSpeed && !changingGear) curSpeed -= kCoastLoss * dt;

    // Gears, with the speed after the coasting loss.
    const float p = powerConstant;
    const float s = curSpeed;
    const int gear = std::clamp(curGear, 1, kTopGear);
    // At most one gear changes per step; after a large jump in speed the gears follow one step at
    // a time.
    if (gear < kTopGear && s > gearStartSpeed(gear + 1, p)) {
        const Gear& up = kGears[static_cast<std::size_t>(gear + 1)];
        upShift(gear + 1, up.shiftUpRpm, up.upFlame, up.blowOff);
    } else if (gear > 1 && s < gearStartSpeed(gear, p)) {
        downShift(gear - 1, kGears[static_cast<std::size_t>(gear)].downFlame);
    }

    // During an upshift gearChange owns curRpm. Recomputing it here as well would undo the
    // routine's fall in rpm each frame.
    if (!changingGear) {
        if (curGear == 1)
            curRpm = p * kGear1RpmSlope * (curSpeed - speedAtGear[1]);
        else
            curRpm = p * kGearRpmSlope * (curSpeed - speedAtGear[static_cast<std::size_t>(curGear)]) +
                     kGears[static_cast<std::size_t>(curGear)].startRpm;
    }

    // Body lean toward the target rotation.
    const bool sideHit = GameStateManager::carHitState == CarHitState::TINY_HIT_SIDE;
    yanaYatmaAcisi = yanaYatmaKatsayisi + 0.05f * curSpeed;
    donmeAcisi = DONME_KATSAYISI + DONME_SABITI * curSpeed;
    oneArkayaTilt = vertical * oneArkayaYatmaAcisi;
    yanaTilt = yanaYatmaAcisi * horizontal;
    donmeTilt = horizontal * donmeAcisi;
    if (isAI && GameStateManager::policeState == PoliceState::DEAD)
        donmeTilt = aiSpinAngle;
    else if (sideHit)
        donmeTilt = 0;
    targetRotation = lean_({defaultOneEgiklik - oneArkayaTilt, donmeTilt, yanaTilt});
    // Steering reaches the road only through this smoothed rotation, because the sideways move
    // below is taken from its z component. Changing yanaYatmaSmooth therefore changes the handling
    // as well as the look.
    if (!sideHit) body_->setRotation(slerpClamped(body_->rotation(), targetRotation, dt * yanaYatmaSmooth));

    // Sideways from the lean, forward from the speed.
    const float qz = body_->rotation().z;
    body_->translate({qz * curStrafeSpeed * dt, 0.0f, curSpeed * dt * speedFactor});
    // Must come after the move, so that the car doesn't end the frame outside the road.
    checkBoundary();
}

void CarMover::upShift(int gear, float targetRpm, bool flame, bool blowOff) {
    curGear = gear;
    if (flame) playMuzzle();
    if (blowOff && hasBlowOff && !isAI && soundManager_) soundManager_->playBlowOff();
    // A shift while the last one still runs replaces it, so that only one routine lowers the rpm.
    if (gearRoutine_) stopRoutine(gearRoutine_);
    gearRoutine_ = startRoutine(gearChange(targetRpm));
}

// Needs no routine: the rpm formula in update picks up the new gear in the same step, unless an
// earlier upshift is still lowering the rpm.
void CarMover::downShift(int gear, bool flame) {
    curGear = gear;
    if (flame) playMuzzle();
}

// Lets the rpm fall at changeGearSpeed before power returns. From 7000 to 4550 at 4900 per second
// takes about half a second. If the rpm is already at or below the target, the loop is skipped and
// the shift ends without a pause.
Routine CarMover::gearChange(float targetRpm) {
    changingGear = true;
    while (curRpm > targetRpm) {
        curRpm -= changeGearSpeed * time().deltaTime();
        co_await NextFrame{};
    }
    changingGear = false;
    gearRoutine_ = 0;
}

Routine CarMover::launchSkid() {
    atLaunchToSkid = true;
    co_await WaitSeconds{random().range(0.22f, 0.45f)};
    atLaunchToSkid = false;
    // The gas must be held for the full kBurnOutHold again before another launch skid can start.
    timeGasPressed = 0;
}

void CarMover::playMuzzle() {
    if (muzzle_) {
        muzzle_->play();
        if (!isAI && soundManager_) soundManager_->playBackFire();
    }
    if (muzzleSecond_) muzzleSecond_->play();
}

// Road limits and resets ------------------------------------------------------------------------------

void CarMover::checkBoundary() {
    const float lim = YOL_KENARINA_MESAFE;
    Vec3 p = body_->localPosition();
    // A hit counts once per contact. With a limit of 8 and a kWallRearm of 1, the car must come
    // back within 7 of the middle before the wall can count again, so scraping along it doesn't
    // cost speed each frame.
    if (!canPlayHit && p.x > -(lim - kWallRearm) && p.x < lim - kWallRearm) canPlayHit = true;
    if (p.x > lim || p.x < -lim) {
        p.x = p.x > lim ? lim : -lim;
        body_->setLocalPosition(p);
        // Sideways movement comes from the rotation, so levelling the body also stops the push
        // into the wall.
        body_->setLocalRotation(identityQuat());
        if (canPlayHit) {
            canPlayHit = false;
            hitBoundary();
        }
    }
}

void CarMover::hitBoundary() {
    ++wallHits_;
    if (!isAI) {
        if (soundManager_) soundManager_->playRandomHit();
        // Called before the speed loss below, so the shake's length follows the impact speed: at
        // 100 it lasts 0.3 seconds.
        if (cameraMover_) cameraMover_->shakeWithSpeed(curSpeed);
        if (hud_) hud_->breakCombo();
    }
    curSpeed = std::max(baseSpeed, curSpeed - kWallHitLoss);
}

void CarMover::setPosZ(float z) {
    Vec3 p = body_->position();
    p.z = z;
    body_->setPosition(p);
}

void CarMover::resetRotation() { body_->setRotation(identityQuat()); }

void CarMover::resetPosition() {
    Vec3 p = body_->position();
    p.x = isAI ? 0.0f : startX();
    // Without a camera the subtraction and addition cancel out, and the car keeps its z.
    p.z = (cameraMover_ ? cameraMover_->getPosZ() : p.z - kResetAheadOfCamera) + kResetAheadOfCamera;
    body_->setPosition(p);
}

void CarMover::resetCar() {
    resetPosition();
    if (!isAI) GameStateManager::carHitState = CarHitState::NONE;
    curSpeed = baseSpeed;
    curStrafeSpeed = baseStrafeSpeed;
    curRpm = baseRpm;
    curGear = 1;
    turnStopsOn(false);
    if (soundManager_) {
        if (!isAI) {
            soundManager_->resetCarHornSound();
            soundManager_->resetOurAmbulanceSiren();
        }
        soundManager_->resetCarEngineSound(isAI);
    }
}

void CarMover::resetEnginePitch() {
    if (soundManager_) soundManager_->setCarEnginePitch(extraPitch + 1.0f, isAI);
}

void CarMover::turnStopsOn(bool on) {
    stopsOn = on;
    for (GameObject* s : {leftStop_, rightStop_, middleStop_})
        if (s) s->setActive(on);
}

// Light hits ------------------------------------------------------------------------------------------

void CarMover::tinyHitFront() { startRoutine(tinyHitFrontRoutine()); }

Routine CarMover::tinyHitFrontRoutine() {
    // A reference into the shared state, so the value written after the wait goes to the same
    // car's field. A further hit during the half second is ignored and doesn't extend it.
    CarHitState& state = isAI ? GameStateManager::aiCarHitState : GameStateManager::carHitState;
    if (state == CarHitState::TINY_HIT) co_return;
    state = CarHitState::TINY_HIT;
    co_await WaitSeconds{kTinyHitSeconds};
    state = CarHitState::NONE;
}

// Takes one frame's share of the loss per call, so it adds up to 5 per second only when called in
// every frame of the contact.
void CarMover::tinyHitLeft() { curSpeed -= kSideHitLossPerSecond * time().deltaTime(); }
void CarMover::tinyHitRight() { curSpeed -= kSideHitLossPerSecond * time().deltaTime(); }

// Police chase ---------------------------------------------------------------------------------------

float CarMover::damageFactor(int k) { return std::max(kMinDamageFactor, 1.4f - static_cast<float>(k) / 10.0f); }

// Damage shrinks with each suspect: for curAINo 2 the factor is 1.2, if kMinDamageFactor is no
// higher, so a hit of 20 takes 24 and leaves 76 of 100. Hits within a quarter second of the last
// counted one are dropped, so one long contact isn't charged every frame.
void CarMover::reduceHealth(float amount) {
    if (isWowing || GameStateManager::policeState == PoliceState::DEAD) return;
    const float dealt = damageFactor(GameStateManager::curAINo) * amount;
    aiHealth -= dealt;
    PoliceChase* chase = hud_ ? hud_->police() : nullptr;
    if (chase) chase->reduceHealth(getPosX(), dealt, aiHealth);
    startRoutine(wowStarted());
    if (aiHealth < 1.0f) {
        baseSpeed = 0;  // coasts to a stop
        // Set before summonNewAI starts, because that routine hides the health panel only when it
        // finds this state.
        GameStateManager::policeState = PoliceState::DEAD;
        if (chase) chase->increaseNeutralizedSuspects();
        // Started once, by the stopping hit: later hits on a stopped suspect are ignored above.
        startRoutine(summonNewAI());
    }
}

Routine CarMover::summonNewAI() {
    PoliceChase* chase = hud_ ? hud_->police() : nullptr;
    if (GameStateManager::policeState == PoliceState::DEAD && chase) chase->deactivateSuspectHealthPanel();
    co_await WaitSeconds{kNextSuspectDelay};
    // The run may have ended meanwhile; the next suspect is for a chase that goes on.
    if (GameStateManager::gameState != GameState::RUNNING) co_return;
    // Looked up after the wait, so the next suspect is placed ahead of where the player is now.
    GameObject* player = engine().findWithTag(kPlayerBodyTag);
    const float z = player ? player->position().z : getPosZ();
    GameStateManager::summonAI(engine(), z + kNextSuspectAhead, PoliceState::ACTIVE);
    if (chase) {
        chase->switchAISprite();
        chase->resetHealthSlider();
        chase->activateSuspectHealthPanel();
    }
}

Routine CarMover::wowStarted() {
    isWowing = true;
    co_await WaitSeconds{0.25};
    isWowing = false;
}

void CarMover::hitToAIFromBack() { startRoutine(hitFromBackRoutine()); }

// The two reactions follow each other: the suspect's for 0.2 seconds, then the player's for 0.1. A
// state that is already set is skipped together with its wait, so repeated calls don't lengthen
// it.
Routine CarMover::hitFromBackRoutine() {
    if (GameStateManager::aiCarHitState != CarHitState::TINY_HIT_FROM_BACK) {
        GameStateManager::aiCarHitState = CarHitState::TINY_HIT_FROM_BACK;
        co_await WaitSeconds{0.2};
        GameStateManager::aiCarHitState = CarHitState::NONE;
    }
    if (GameStateManager::carHitState != CarHitState::TINY_HIT_TO_BACK) {
        GameStateManager::carHitState = CarHitState::TINY_HIT_TO_BACK;
        co_await WaitSeconds{0.1};
        GameStateManager::carHitState = CarHitState::NONE;
    }
}

// Only leaves a request in the two fields; the car isn't moved here. The side is told by the
// number, 5 for left and 4 for right.
void CarMover::hitToAIFromLeft() {
    aiShouldReactToHit = true;
    aiRandomState = 5;
}

void CarMover::hitToAIFromRight() {
    aiShouldReactToHit = true;
    aiRandomState = 4;
}

void CarMover::playImpactEffectLeft() {
    if (impactEffectLeft) impactEffectLeft->play();
}
void CarMover::playImpactEffectRight() {
    if (impactEffectRight) impactEffectRight->play();
}
void CarMover::playImpactEffectBack() {
    if (impactEffectBack) impactEffectBack->play();
}
void CarMover::playChaseEffect() {
    if (chaseEffect) chaseEffect->play();
}
void CarMover::stopChaseEffect() {
    if (chaseEffect) chaseEffect->stop();
}

// Pushes the suspect left and, if it is steering right, back against the push, cuts its strafe
// speed from 880 to 110. The value outlasts the hit; myStart and resetCar put back the base speed.
// tinyHitRightAI mirrors this.
void CarMover::tinyHitLeftAI() {
    body_->translate({-0.2f, 0, 0});
    curStrafeSpeed = horizontal > 0 ? 110.0f : baseStrafeSpeed;
}

void CarMover::tinyHitRightAI() {
    body_->translate({0.2f, 0, 0});
    curStrafeSpeed = horizontal < 0 ? 110.0f : baseStrafeSpeed;
}

// High beam and horn ------------------------------------------------------------------------------------

void CarMover::turnSelektorOn(bool isOn) { startRoutine(selektorRoutine(isOn)); }

void CarMover::setLightActive(GameObject* o, bool on) {
    if (!o) return;
    if (auto* r = o->getComponentInChildren<Renderer>()) r->setEnabled(on);
}

// Lights and horn each obey their own setting, but the request to the car ahead depends on
// neither. Switching off ends after the lights and horn, so one flash makes at most one request.
Routine CarMover::selektorRoutine(bool isOn) {
    if (GameStateManager::selektorEnabled) {
        if (GameStateManager::selectedLevel == Level::CITY_NIGHT || GameStateManager::canShowFlares()) {
            setLightActive(cloneFarLights_, isOn);
            setLightActive(cloneLightGround_, isOn);
            if (spotLight_) {
                // Computed from the stored originals, not the current values, so repeated calls
                // with isOn true don't brighten the lamp further.
                spotLight_->intensity =
                    isOn ? kHighBeamIntensity * originalSpotLightIntensity : originalSpotLightIntensity;
                spotLight_->range = isOn ? kHighBeamRange * originalSpotLightRange : originalSpotLightRange;
            }
        } else if (spotLight_) {
            spotLight_->setEnabled(isOn);
        }
    }
    if (GameStateManager::hornEnabled && soundManager_) {
        if (isOn)
            soundManager_->playCarHorn();
        else
            soundManager_->stopCarHorn();
    }
    if (!isOn || !randomCarSpawner_) co_return;
    // Flashing the car ahead in our lane makes it move aside a moment later.
    TrafficMover* ahead = randomCarSpawner_->getTrafficAhead(getCurLaneNo(), getPosZ(), getFrontLength(),
                                                             kFlashBackLength, kFlashWindowFrom, kFlashWindowTo);
    // A car that has already switched lanes isn't asked again.
    if (!ahead || ahead->getLaneSwitched()) co_return;
    co_await WaitSeconds{random().range(0.3f, 0.5f)};
    ahead->increaseSwitchLaneSpeed();
    ahead->setCanSwitchLane(0);
}

}  // namespace rl
