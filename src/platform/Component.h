#pragma once
#include <cstdint>
#include <type_traits>

#include "platform/Math.h"
#include "platform/Messages.h"
#include "platform/Routine.h"

namespace rl {

class Engine;
class GameObject;
class TriggerVolume;
class Time;
class Input;
class Random;

/// Which engine ticks a component takes part in. A component opts in from its constructor so
/// that the frame loop never calls empty hooks.
///
/// kPictureOnly marks a component whose ticks only keep the picture up to date (wheels following
/// a leaning body, a shadow or a light pool under a car, scenery kept round the camera): nothing
/// the game decides reads what they do. While nothing draws the scene (Engine::drawsPicture is
/// off: a headless run) its ticks are passed over; it still wakes, starts and hears messages.
enum Tick : std::uint8_t { kNoTicks = 0, kFrameTick = 1, kFixedTick = 2, kLateTick = 4, kPictureOnly = 8 };

/// Base of everything that lives on a GameObject.
///
/// Lifecycle, in order:
///  - awake(): once, when the component is created; when a template or scene is being built,
///    after the whole tree exists (so awake may look up siblings and children).
///  - onEnable()/onDisable(): whenever the component becomes active-and-enabled or stops being so.
///  - start(): once, before the first update or fixed step in which it is active-and-enabled.
///  - fixedUpdate(dt): every physics step (dt = 0.02 game seconds), if opted in.
///  - update(dt), lateUpdate(dt): every frame (dt = scaled frame time), if opted in.
///  - onTrigger*(): contacts of trigger volumes on this object (see TriggerVolume). As in most
///    engines these also reach disabled components, so that a component can re-enable itself.
///  - onApplicationPause(paused): the application went to the background or came back.
///  - onWorldShift(by): the world near the player was moved by `by` at the end of a frame
///    (Engine::requestWorldShift); a component keeping world positions of its own moves them too.
///    Only classes that declare their own onWorldShift are told.
///  - onDestroy(): before the component is deleted.
class Component {
public:
    explicit Component(std::uint8_t ticks = kNoTicks) : ticks_(ticks) {}
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    Engine& engine() const;
    Time& time() const;
    Input& input() const;
    Random& random() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Runs a routine owned by this component (see Routine.h).
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    /// The names this component answers as messages; nullptr when it answers none.
    virtual const MessageTable* messages() const { return nullptr; }

    std::uint8_t ticks() const { return ticks_; }
    /// Whether its ticks serve only the picture (kPictureOnly).
    bool pictureOnly() const { return (ticks_ & kPictureOnly) != 0; }
    /// Whether the frame loop passes this component over (see setIdle).
    bool idle() const { return idle_; }

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update(float /*dt*/) {}
    virtual void lateUpdate(float /*dt*/) {}
    virtual void fixedUpdate(float /*dt*/) {}
    virtual void onTriggerEnter(TriggerVolume& /*other*/) {}
    virtual void onTriggerStay(TriggerVolume& /*other*/) {}
    virtual void onTriggerExit(TriggerVolume& /*other*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onWorldShift(Vec3 /*by*/) {}
    virtual void onDestroy() {}

    /// An idle component is passed over by the ticks it takes part in, as if its update,
    /// lateUpdate and fixedUpdate returned at once; for one whose ticks have nothing to do for a
    /// while (a lamp that is not blinking), so that the frame loop does not visit it.
    void setIdle(bool idle);

private:
    friend class Engine;
    friend class GameObject;
    friend class TriggerWorld;

    /// Whether T declares an onWorldShift of its own (or some class between it and Component
    /// does): a shift then reaches T's components. One that cannot be seen from here (declared
    /// protected) counts too.
    template <class T>
    static constexpr bool hearsWorldShift() {
        if constexpr (requires { &T::onWorldShift; })
            return !std::is_same_v<decltype(&T::onWorldShift), void (Component::*)(Vec3)>;
        else
            return true;
    }

    /// One distinct address per component class: the class a component was made as is kept as
    /// &kTypeKey<Class>, so that a look-up of a final class compares one pointer instead of
    /// casting through the class tree (GameObject::getComponent).
    template <class T>
    static constexpr char kTypeKey = 0;

    /// Whether T declares one of the trigger hooks itself (or some class between it and
    /// Component does; one that cannot be seen from here counts too): contacts are told only to
    /// such components.
    template <class T>
    static constexpr bool hearsTriggers() {
        using Hook = void (Component::*)(TriggerVolume&);
        bool own = false;
        if constexpr (requires { &T::onTriggerEnter; })
            own = own || !std::is_same_v<decltype(&T::onTriggerEnter), Hook>;
        else
            own = true;
        if constexpr (requires { &T::onTriggerStay; })
            own = own || !std::is_same_v<decltype(&T::onTriggerStay), Hook>;
        else
            own = true;
        if constexpr (requires { &T::onTriggerExit; })
            own = own || !std::is_same_v<decltype(&T::onTriggerExit), Hook>;
        else
            own = true;
        return own;
    }

    GameObject* object_ = nullptr;
    const void* typeKey_ = nullptr;  // &kTypeKey of the class it was made as
    std::uint32_t tickIndex_[3] = {};  // where it stands in the engine's frame, fixed and late tick lists
    std::uint8_t ticks_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool liveEnabled_ = false;  // last state told through onEnable/onDisable
    bool destroyed_ = false;
    bool hearsWorldShift_ = false;  // hearsWorldShift() of its class
    bool hearsTriggers_ = true;     // hearsTriggers() of its class
    bool idle_ = false;
};

}  // namespace rl
