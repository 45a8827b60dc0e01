#pragma once
#include <array>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rl {

class GameObject;
class HUDManager;
class SoundManager;
class YolSet;

/// The endless road: a fixed stock of road pieces in road sets, moved forward one piece per
/// physics step as the main camera passes them. Each set is driven through yolRepeats times
/// before the next set (the list wraps) is chained on ahead. The same component leap-frogs a pair
/// of weather particle systems ahead of the camera, rolls thunder in the rain and, at night, shows
/// one roadside car on each side. A set list that does not fit its repeat counts (or has an empty
/// set) is rejected when the scene is built: the road then stands still and a warning says why.
/// YolManager: road manager (yol: road).
class YolManager2 : public Component {
public:
    /// The object the road manager lives on.
    static constexpr const char* kObjectName = "YolManager";
    /// Resource paths of the weather particle templates.
    static constexpr const char* kSnowPath = "particles/snow_low_2";
    static constexpr const char* kRainPath = "particles/my_rain";
    /// Height of the weather particle systems.
    static constexpr float kWeatherHeight = 47.0f;
    /// Seconds to the first thunder; later intervals are whole seconds in [kThunderMin, kThunderMax].
    static constexpr float kFirstThunder = 10.0f;
    static constexpr int kThunderMin = 4;
    static constexpr int kThunderMax = 19;
    /// Seconds from the thunder event to its sound.
    static constexpr float kThunderDelay = 0.75f;
    /// Local z of a roadside night car that is not shown.
    static constexpr float kHiddenCarZ = -10000.0f;

    YolManager2() : Component(kFixedTick) {}

    // Designer values -------------------------------------------------------------------------------
    /// Passes through each set before the next one takes over (one entry per set, each >= 1).
    std::vector<int> yolRepeats;
    /// The road sets in the order in which they follow each other (not owned) (yolSetleri: road sets).
    std::vector<YolSet*> yolSetleri;
    /// How far the camera must be beyond a piece (or weather system) before it counts as passed.
    /// Yol fark: road distance.
    float yolFarkToPass = 300.0f;
    /// z distance from one piece to the next (the piece length); also the weather spacing.
    /// Yollar arası fark: distance between roads.
    float yollarArasiFark = 200.0f;
    bool snowOn = false;
    /// Rain particles and thunder.
    bool rainOn = false;
    /// Roadside night cars.
    bool isNight = false;
    /// Roadside cars for each side, placed in their parent's local coordinates (not owned).
    std::vector<GameObject*> leftCars;
    std::vector<GameObject*> rightCars;
    Vec3 leftCarPosition{0.0f};
    Vec3 rightCarPosition{0.0f};

    // Operations (run by the component itself) --------------------------------------------------------
    /// Yol parçaları: road pieces.
    virtual void initalizeYolParcalari();
    virtual void setActive(const std::vector<GameObject*>& pieces);
    virtual void initYol(const std::vector<GameObject*>& pieces);
    virtual void initSnow();
    virtual void initRain();
    virtual void initParticlePositions();
    virtual void resetNightCarPositions();
    virtual void initNightCars();
    /// Waits kThunderDelay seconds, then plays a thunder sound.
    virtual void waitAndPlayThunderSound();

    // State ------------------------------------------------------------------------------------------
    /// The set list was accepted when the scene was built.
    bool valid() const { return valid_; }
    int activeYol() const { return activeYol_; }
    /// Son yol: last road piece.
    int sonYol() const { return sonYol_; }
    int activeYolSetNo() const { return activeYolSetNo_; }
    int nextActiveYolSetNo() const { return nextActiveYolSetNo_; }
    int curYolRepeat() const { return curYolRepeat_; }
    int activefxNo() const { return activefxNo_; }
    const std::array<GameObject*, 2>& fxParticles() const { return fxParticles_; }
    float thunderInterval() const { return thunderInterval_; }
    float thunderTimer() const { return thunderTimer_; }
    /// Thunder events started so far (each plays its sound kThunderDelay later).
    int thundersStarted() const { return thundersStarted_; }

protected:
    void awake() override;
    void start() override;
    void fixedUpdate(float dt) override;

private:
    bool validate() const;
    void stepRoad();
    void stepWeather();
    Routine thunderRoutine();
    void createWeatherPair(const char* path);

    bool valid_ = false;
    GameObject* cameraTransform_ = nullptr;
    SoundManager* soundManager_ = nullptr;
    /// The race HUD, which flashes the screen white at each thunder (none in a scene without it).
    HUDManager* hud_ = nullptr;
    std::vector<GameObject*> activeYolSet_;
    std::vector<GameObject*> nextActiveYolSet_;
    std::array<GameObject*, 2> fxParticles_{};
    int activeYol_ = 0;
    int sonYol_ = 0;
    int activeYolSetNo_ = 0;
    int nextActiveYolSetNo_ = 0;
    int curYolRepeat_ = 1;
    int activefxNo_ = 0;
    float thunderInterval_ = kFirstThunder;
    float thunderTimer_ = 0.0f;
    int thundersStarted_ = 0;
};

}  // namespace rl
