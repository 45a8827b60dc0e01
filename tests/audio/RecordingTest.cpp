#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "RaceFixture.h"
#include "audio/SoundManager.h"
#include "content/SoundContent.h"
#include "persistence/Persistence.h"
#include "platform/Engine.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/WavWriter.h"
#include "vehicle/CarMover.h"
#include "vehicle/CarParts.h"
#include "world/RandomCarSpawner.h"
#include "world/TrafficMover.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

/// Drives the sound controller as the driving model does: gas held, rpm through the gears
/// (speeds 25/50/82/105/130/150/175, rpm 85 or 70 per speed unit plus the gear's base), engine
/// pitch = rpm / 3000 + 1 every physics step, a blow-off on each up-shift, a backfire on some,
/// and close passes and traffic horns now and then.
class ScriptedDriver : public rl::Component {
public:
    explicit ScriptedDriver(rl::SoundManager& sm) : Component(rl::kFixedTick), sm_(sm) {}
    std::vector<float> pitches;
    int upShifts = 0;

protected:
    void start() override {
        sm_.setCarEngineSound(engine().resources().clip(rl::content::clips::kEngineV8), false);
        sm_.setCarEngineVolume(0.5f, false);
        sm_.setCarEnginePitch(1.0f, false);
        sm_.playCarEngine(false);
    }
    void fixedUpdate(float dt) override {
        // The driving model's gears at powerConstant 1.
        const auto& gears = rl::CarMover::kGears;
        constexpr float kMaxSpeed = 190.0f, kAccel = kMaxSpeed * kMaxSpeed / 700.0f;
        t_ += dt;
        if (changing_) {
            rpm_ -= kAccel * 175.0f * dt;
            if (rpm_ <= target_) changing_ = false;
        } else {
            speed_ = std::min(kMaxSpeed, speed_ + dt * kAccel / gears[static_cast<std::size_t>(gear_)].pull);
            if (gear_ < rl::CarMover::kTopGear && speed_ > gears[static_cast<std::size_t>(gear_ + 1)].startSpeed) {
                ++gear_;
                ++upShifts;
                changing_ = true;
                target_ = gears[static_cast<std::size_t>(gear_)].shiftUpRpm;
                sm_.playBlowOff();
                if (gear_ >= 3 && gear_ <= 5) sm_.playBackFire();
            } else {
                const auto& g = gears[static_cast<std::size_t>(gear_)];
                rpm_ = (gear_ == 1 ? rl::CarMover::kGear1RpmSlope : rl::CarMover::kGearRpmSlope) *
                           (speed_ - g.startSpeed) +
                       g.startRpm;
            }
        }
        const float pitch = rpm_ / 3000.0f + 1.0f;
        sm_.setCarEnginePitch(pitch, false);
        pitches.push_back(pitch);
        if (t_ > nextPass_) {
            sm_.playTrafficPass();
            nextPass_ += 2.7f;
        }
        if (t_ > nextHorn_) {
            sm_.playRandomHornType(1 + (static_cast<int>(nextHorn_) % 3));
            nextHorn_ += 4.1f;
        }
    }

private:
    rl::SoundManager& sm_;
    float t_ = 0.0f, speed_ = 0.0f, rpm_ = 0.0f, target_ = 0.0f, nextPass_ = 3.0f, nextHorn_ = 5.0f;
    int gear_ = 1;
    bool changing_ = false;
};

TEST(Recording, ScriptedRaceIsWrittenAtItsLengthAndNeverClips) {
    rl::Persistence::reset();
    rl::SoundManager::resetStatics();
    rl::Engine engine{5};
    rl::content::registerSounds(engine);
    const std::string path = ::testing::TempDir() + "scripted_race.wav";
    ASSERT_TRUE(rl::audio::startRecording(engine, path));
    rl::GameObject& host = engine.createObject(rl::SoundManager::kObjectName);
    rl::content::addRaceSoundManager(engine, host);
    auto& sm = *host.getComponent<rl::SoundManager>();
    auto& driver = engine.createObject("car").addComponent<ScriptedDriver>(sm);
    const int frames = 20 * 60;
    for (int i = 0; i < frames; ++i) engine.frame(kDt);
    ASSERT_TRUE(rl::audio::finishRecording(engine));

    std::vector<std::int16_t> wav;
    int channels = 0, rate = 0;
    ASSERT_TRUE(rl::audio::readWav(path, wav, channels, rate));
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, rl::audio::Mixer::kSampleRate);
    EXPECT_NEAR(static_cast<double>(wav.size()) / (2.0 * rate), frames * kDt, 1.0 / rate);
    int peak = 0;
    double energy = 0.0;
    for (std::int16_t s : wav) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        energy += static_cast<double>(s) * s;
    }
    EXPECT_LT(peak, 32767);
    EXPECT_GT(std::sqrt(energy / static_cast<double>(wav.size())), 1000.0);  // clearly audible
    // The engine rose through its gears: the pitch climbed, fell back at each shift, climbed again.
    EXPECT_GE(driver.upShifts, 5);
    EXPECT_GT(*std::max_element(driver.pitches.begin(), driver.pitches.end()), 1.9f);
    if (const char* keep = std::getenv("RUSHLANE_KEEP_RECORDING")) {
        std::vector<std::int16_t> copy = wav;
        rl::audio::writeWav(keep, copy, channels, rate);
    }
}

TEST(Recording, FinishWithoutStartReportsFailure) {
    rl::Engine engine;
    EXPECT_FALSE(rl::audio::finishRecording(engine));
}

TEST(Recording, UnwritablePathReportsFailure) {
    rl::Engine engine;
    ASSERT_TRUE(rl::audio::startRecording(engine, "/nonexistent-folder/x.wav"));
    engine.frame(kDt);
    EXPECT_FALSE(rl::audio::finishRecording(engine));
}

}  // namespace

namespace rl::testing {
namespace {

/// The real race with its sounds: one traffic car put beside the player's path, passed at speed
/// while the mixer keeps what it plays.
class RacePassRecording : public RaceFixture {
protected:
    struct Energy {
        double left = 0.0, right = 0.0;
    };
    /// Passes a slow car `side` world units to the right of the player's line (negative: left)
    /// and returns each channel's energy over the pass sound's first half second.
    Energy passAt(float side) {
        Globals::reset();
        Globals::trafficWarmedUp = true;
        GameStateManager::carSpeed = 100.0f;  // fast enough for a close pass to count
        buildRace(true, 3);
        frames(2);
        auto* spawner = engine().findComponent<RandomCarSpawner>(RandomCarSpawner::kObjectName);
        auto* sm = engine().findComponent<SoundManager>(SoundManager::kObjectName);
        spawner->spawnInterval = 1.0e9f;  // this one car and no other
        sm->setMusicVolume(0.0f);         // the music comes in whenever it is made: not in this measure
        TrafficMover* slow = nullptr;
        for (TrafficMover* tm : spawner->pool())
            if (!tm->isAmbulance && !tm->isSpeedy && tm->getHalfWidth() < 8.0f) slow = tm;
        EXPECT_NE(slow, nullptr);
        if (!slow || !sm) return {};
        spawner->SpawnCar(*slow, 1, 40.0f, 700.0f);
        slow->setPosX(car().getPosX() + side);
        slow->setCanSwitchLane(5);
        engine().audio().beginCapture(30.0);
        holdGas();
        int passFrame = -1;
        for (int f = 0; f < 30 * 60 && passFrame < 0; ++f) {
            engine().frame(kFrame);
            if (sm->audioTrafficPass->lastOneShot()) passFrame = f;
        }
        for (int f = 0; f < 30; ++f) engine().frame(kFrame);
        const std::vector<std::int16_t> pcm = engine().audio().endCapture();
        EXPECT_GE(passFrame, 0) << "the car was passed closely";
        Energy e;
        const auto from = static_cast<std::size_t>(passFrame) * audio::Mixer::kSampleRate / 60;
        const std::size_t to = std::min(pcm.size() / 2, from + audio::Mixer::kSampleRate / 2);
        for (std::size_t i = from; i < to; ++i) {
            e.left += static_cast<double>(pcm[2 * i]) * pcm[2 * i];
            e.right += static_cast<double>(pcm[2 * i + 1]) * pcm[2 * i + 1];
        }
        return e;
    }
};

TEST_F(RacePassRecording, ACarPassedOnTheLeftIsLouderOnTheLeftAndOnTheRightOnTheRight) {
    const Energy left = passAt(-15.0f);
    std::printf("passed on the left: left/right energy %.2f\n", left.left / left.right);
    EXPECT_GT(left.left, 1.3 * left.right);
    engine_.reset();
    GameStateManager::resetStatics();
    const Energy right = passAt(15.0f);
    std::printf("passed on the right: right/left energy %.2f\n", right.right / right.left);
    EXPECT_GT(right.right, 1.3 * right.left);
}

TEST_F(RacePassRecording, TheSuspectsEngineSoundsFromWhereTheSuspectIs) {
    Globals::reset();
    Globals::trafficWarmedUp = true;
    GameStateManager::gameMode = GameMode::POLICE;
    buildRace(true, 3);
    frames(10);
    auto* sm = engine().findComponent<SoundManager>(SoundManager::kObjectName);
    ASSERT_NE(GameStateManager::activeAICar, nullptr);
    AudioSource* aiEngine = sm->audioAICarEngine;
    ASSERT_NE(aiEngine, nullptr) << "the suspect hands its engine over";
    EXPECT_EQ(&aiEngine->gameObject(), GameStateManager::activeAICar->findDescendant(carparts::kAiEngineSource));
    EXPECT_TRUE(aiEngine->isPlaying());
    EXPECT_NE(aiEngine->clip(), nullptr);
    GameObject* suspect = GameStateManager::activeAIMover ? &GameStateManager::activeAIMover->gameObject() : nullptr;
    ASSERT_NE(suspect, nullptr);
    // Far ahead it is heard from ahead, faintly; drawn up beside the player's car, from the left.
    EXPECT_LT(aiEngine->distanceGain(), 0.2f);
    EXPECT_LT(std::fabs(aiEngine->pan()), 0.1f);
    suspect->setPosition({car().getPosX() - SoundManager::kPanFullOffset, 0.0f, car().getPosZ()});
    frames(1);
    const Vec3 from = aiEngine->gameObject().position(), at = body()->position();
    EXPECT_NEAR(aiEngine->pan(), SoundManager::panFor(from.x - at.x, from.z - at.z), 0.02f);  // both drove on a little
    EXPECT_LT(aiEngine->pan(), -0.7f);
    EXPECT_GT(aiEngine->distanceGain(), 0.99f);
}

}  // namespace
}  // namespace rl::testing
