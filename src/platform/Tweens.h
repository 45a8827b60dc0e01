#pragma once
// Tweens: a position, scale, UI alpha or plain value moved from where it is to a target over a
// time with an ease. A tween belongs to an object: it advances only while that object is active
// in the hierarchy and ends when the object is destroyed. A new tween of the same kind on the
// same object (for value tweens: with the same update notice) replaces the running one.
//
//   engine.tweens().moveLocal(panel, {0, 120, 0}, {.seconds = 0.3f, .ease = Ease::QuadOut,
//                                                  .onComplete = "panelShown"});
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Messages.h"

namespace rl {

class GameObject;
class Time;
class UiWidget;

/// How a tween's progress 0..1 maps to the moved value's progress 0..1.
enum class Ease : std::uint8_t { Linear, QuadIn, QuadOut, QuadInOut, ExpoInOut };

/// The ease curve at progress `u` (limited to 0..1); 0 maps to 0 and 1 to 1 for every ease.
float applyEase(Ease ease, float u);

/// Identifies a started tween so that it can be cancelled; 0 is no tween.
using TweenId = std::uint64_t;

/// How a tween runs.
struct TweenSpec {
    /// Length in seconds (0: it lands on the target in the next frame's update).
    float seconds = 0.3f;
    Ease ease = Ease::QuadOut;
    /// Real time (runs on while the game is paused) instead of game time.
    bool realTime = false;
    /// Seconds waited before the tween starts moving (in the same clock).
    float delay = 0.0f;
    /// By-name notice sent every frame with the current value (value tweens: the value; alpha
    /// tweens: the alpha; moves and scales: the eased progress 0..1). Empty: none.
    std::string onUpdate;
    /// By-name notice sent once when the tween reaches its target. Empty: none.
    std::string onComplete;
    /// Argument of the completion notice.
    MessageArg completeArg;
    /// Object that receives the notices; nullptr: the tween's own object.
    GameObject* notify = nullptr;
    /// Code alternatives to the notices (called after them); may be empty.
    std::function<void(float)> updated;
    std::function<void()> completed;
};

/// Runs every tween of the engine; the engine advances it once per frame after the updates,
/// before the routines. Not for use across threads.
class TweenScheduler {
public:
    explicit TweenScheduler(const Time& time) : time_(time) {}

    /// Moves `object`'s local position to `to`.
    TweenId moveLocal(GameObject& object, Vec3 to, TweenSpec spec = {});
    /// Scales `object`'s local scale to `to`.
    TweenId scale(GameObject& object, Vec3 to, TweenSpec spec = {});
    /// Fades a widget's alpha to `to` (0..1); the tween belongs to the widget's object.
    TweenId alpha(UiWidget& widget, float to, TweenSpec spec = {});
    /// Runs a number from `from` to `to`, reported through the spec's update notice or function.
    TweenId value(GameObject& owner, float from, float to, TweenSpec spec);

    /// Ends a tween where it is, without its completion notice. Safe for ids that already ended.
    void cancel(TweenId id);
    /// Ends every tween of `object` (without completion notices).
    void cancelAll(const GameObject& object);
    /// Whether the tween still runs.
    bool running(TweenId id) const;
    /// Tweens running now.
    std::size_t count() const;

    /// Advances every tween by this frame's time; sends the notices. Called by the engine.
    void update();
    /// Drops the tweens of objects being destroyed (called by the engine before freeing them).
    void dropDestroyed();
    /// Ends everything without notices (engine shutdown). Not from inside a notice.
    void clear() { tweens_.clear(); }

private:
    enum class Kind : std::uint8_t { Move, Scale, Alpha, Value };
    struct Tween {
        TweenId id = 0;
        Kind kind = Kind::Value;
        GameObject* object = nullptr;
        UiWidget* widget = nullptr;
        Vec3 from{0.0f}, to{0.0f};  // x carries the number of alpha and value tweens
        float elapsed = 0.0f;
        bool begun = false;  // `from` taken (after the delay)
        bool done = false;
        TweenSpec spec;
    };
    TweenId add(Tween t);
    void begin(Tween& t);
    void apply(Tween& t, float eased);

    const Time& time_;
    std::vector<Tween> tweens_;
    TweenId nextId_ = 1;
};

}  // namespace rl
