#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/RenderSettings.h"
#include "platform/Resources.h"
#include "platform/RoutineScheduler.h"
#include "platform/Time.h"
#include "platform/TriggerWorld.h"
#include "platform/Tweens.h"
#include "platform/TypeName.h"

namespace rl::audio {
class Mixer;
class Output;
}  // namespace rl::audio

namespace rl {

class Camera;
class Engine;

/// Whether a lookup's object is one the scene must have: a required one that is missing is
/// logged (naming the object, the component and the scene); an optional one is not.
enum class Lookup { Required, Optional };

/// Builds a scene's objects into the engine.
using SceneBuilder = std::function<void(Engine&)>;

/// The game engine: owns the objects, calls their components at fixed moments, keeps the
/// clocks, the input model, the random source, resources, scenes and trigger contacts.
///
/// One frame (frame()):
///  1. a requested scene load takes effect;
///  2. clocks advance (frame time capped at Time::kMaxFrameTime, then scaled);
///  3. pending start()s;
///  4. as many fixed steps as the accumulated game time allows, each followed by trigger contacts;
///  5. update() of every component, then tweens, then due routines, then lateUpdate();
///  6. destroyed objects are removed; key-down edges are cleared.
/// Objects created inside a frame exist at once; destruction waits for step 6.
class Engine {
public:
    explicit Engine(std::uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    Input& input() { return input_; }
    Screen& screen() { return screen_; }
    Random& random() { return random_; }
    Resources& resources() { return resources_; }
    TriggerWorld& triggers() { return triggers_; }
    RoutineScheduler& routines() { return routines_; }
    /// Position, scale, alpha and value tweens of the objects (platform/Tweens.h).
    TweenScheduler& tweens() { return tweens_; }
    RenderSettings& renderSettings() { return renderSettings_; }
    /// The sound mixer; headless (mixing into memory, stepped by frame()) unless an output device
    /// is attached (platform/audio/AudioOutput.h). Lives as long as the engine.
    audio::Mixer& audio() { return *audio_; }
    /// Where the mixer's sound goes besides memory (a device a backend opened, a recording), or
    /// nullptr. Setting one destroys the one before; the engine destroys the last one first of all.
    void setAudioOutput(std::unique_ptr<audio::Output> output);
    audio::Output* audioOutput() const { return audioOutput_.get(); }

    /// Runs one frame of `frameSeconds` unscaled seconds.
    void frame(float frameSeconds);

    // Objects ---------------------------------------------------------------
    /// Creates an empty object (active, at the origin) under `parent` or at the root.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    /// Creates an instance of the template at `path`; nullptr (and a log line) when there is none.
    GameObject* instantiate(std::string_view path, Vec3 position = Vec3(0.0f), Quat rotation = identityQuat(),
                            GameObject* parent = nullptr);
    /// Creates an object tree from a builder.
    GameObject* instantiate(const PrefabBuilder& builder, std::string name, Vec3 position, Quat rotation,
                            GameObject* parent = nullptr);
    /// Creates an instance of the template at `path` under `parent` (or at the root) as
    /// instantiate() would, but inactive: none of its components wakes until it is first
    /// activated. A frame that needs one at short notice then only places and activates an
    /// instance made ahead, instead of building it. nullptr (and a log line) when there is none.
    GameObject* prepareInstance(std::string_view path, GameObject* parent = nullptr);
    /// Creates a copy of an object that was made from a template (rebuilt from its template path,
    /// with the original's world position, rotation and scale); nullptr for other objects.
    GameObject* clone(const GameObject& original, GameObject* parent = nullptr);
    /// Marks an object and its descendants for removal at the end of the frame.
    void destroy(GameObject& object);
    /// Keeps a root object (and its tree) alive across scene loads.
    void dontDestroyOnLoad(GameObject& object);

    /// First object with this name (active or not), or nullptr. Not for per-frame use.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    /// The component T of the first object named `name`, or nullptr. Not for per-frame use: look
    /// up in start() and keep the pointer.
    template <class T>
    T* findComponent(std::string_view name, Lookup lookup = Lookup::Required) const {
        GameObject* o = find(name);
        T* t = o ? o->getComponent<T>() : nullptr;
        if (!t && lookup == Lookup::Required) reportMissing("object", name, typeName<T>(), o != nullptr);
        return t;
    }
    /// As findComponent, for the first object tagged `tag`.
    template <class T>
    T* findComponentWithTag(std::string_view tag, Lookup lookup = Lookup::Required) const {
        GameObject* o = findWithTag(tag);
        T* t = o ? o->getComponent<T>() : nullptr;
        if (!t && lookup == Lookup::Required) reportMissing("tag", tag, typeName<T>(), o != nullptr);
        return t;
    }
    /// The camera of the object tagged "MainCamera" (cached until the next scene load).
    Camera* mainCamera();
    std::size_t objectCount() const { return objects_.size(); }
    /// Every object in creation order, including those marked for removal this frame. For backends
    /// that walk the scene (drawing); game code looks objects up by name or tag instead.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    /// Changes whenever an object or component is added or removed, so that a backend can keep its
    /// lists of renderers and lights between frames and rebuild them only when this moves.
    std::uint64_t structureRevision() const { return structureRevision_; }

    /// Groups object creation: components created inside a batch get awake() when that batch
    /// ends, so that a whole tree exists before any of it wakes. Batches nest: a template
    /// instantiated from inside another's awake() wakes when its own batch ends.
    void beginBuild() {
        buildMarks_.push_back(pendingAwake_.size());
        ++buildDepth_;
    }
    void endBuild();

    // Scenes ----------------------------------------------------------------
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    /// Asks for a scene; it replaces the current one at the start of the next frame. Unknown
    /// names are logged and ignored (returns false).
    bool loadScene(std::string_view name);
    /// Replaces the current scene now (between frames only: tests, start-up).
    bool loadSceneNow(std::string_view name);
    const std::string& sceneName() const { return sceneName_; }
    /// One scene load: the scene and the real time (seconds since the engine started) and
    /// frame at which it replaced the one before.
    struct SceneLoad {
        std::string name;
        double at = 0.0;
        std::uint64_t frame = 0;
    };
    /// Every scene loaded so far, in order.
    const std::vector<SceneLoad>& sceneHistory() const { return sceneHistory_; }

    // Application -----------------------------------------------------------
    /// Tells every component that the application went to the background (true) or came back;
    /// the sound output is silenced while in the background.
    void sendApplicationPause(bool paused);
    /// Asks to move, at the end of this frame (after every update and routine), every root object
    /// whose world z lies within `radius` of `centreZ` by `by` (through its position setter), and
    /// then to tell every active component (onWorldShift). Objects parked far away stay where they
    /// are. Long runs use it to keep positions where a float is fine-grained.
    void requestWorldShift(Vec3 by, float centreZ, float radius) {
        pendingShift_ = PendingShift{by, centreZ, radius, true};
    }
    /// Gets a coming world shift (the same centre and radius, up to a few units) ready in the
    /// frames before it: works out, a few root objects a call, how far the parts of the far
    /// branches reach, so that the shift passes over them (parked cars) without visiting every
    /// part. Changes nothing the game sees; a shift without it is only slower.
    void prepareWorldShift(float centreZ, float radius);
    /// World shifts applied so far.
    int worldShifts() const { return worldShifts_; }
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    /// Whether the fixed steps record how far each root object moved in them (GameObject::
    /// stepMotion), so that a drawing backend can place what moves in fixed steps where it is at
    /// the frame's game time (drawOffset) instead of where the last step left it. Off by default:
    /// it changes nothing the game sees, only what is drawn.
    void trackStepMotion(bool on);
    /// Where to draw `o` relative to its position: its root's last fixed-step motion carried on
    /// for the game time since that step. Zero unless tracking, and for a move too big for
    /// driving (a jump: a car put back in the queue).
    Vec3 drawOffset(const GameObject& o) const;
    /// Longest move in one fixed step that counts as motion for drawOffset, world units.
    static constexpr float kMaxDrawnStepMotion = 20.0f;

    /// Whether anything draws the scene: on unless a run without a picture (headless) turns it
    /// off before its first frame. While it is off the ticks of picture-only components
    /// (kPictureOnly) are passed over, and components skip the parts of their work that only
    /// the picture shows; the game comes out exactly the same either way.
    bool drawsPicture() const { return drawsPicture_; }
    void setDrawsPicture(bool on);

    /// Target frame rate asked by the game (0 = backend default).
    int targetFrameRate = 60;
    /// Graphics quality level asked by the game.
    int qualityLevel = 0;
    /// Whether the screen may sleep while the game runs.
    bool screenSleepAllowed = false;
    /// Asks the drawing backend to save the next drawn frame as a PNG file at `path`; a later
    /// request replaces one not yet served. Headless runs draw nothing and serve none.
    void requestScreenCapture(std::string path) { pendingCapture_ = std::move(path); }
    /// The capture asked for since the last call (empty when none); the backend serves it.
    std::string takeScreenCaptureRequest() { return std::exchange(pendingCapture_, std::string()); }

    /// For TriggerWorld: passes a contact notice to one component.
    static void deliverTrigger(Component& c, TriggerVolume& other, int phase);

private:
    friend class GameObject;
    friend class Component;

    void registerComponent(Component& c);
    /// Keeps roots_ as the objects without a parent: `o` became one (or stopped being one).
    void rootChanged(GameObject& o, bool isRoot);
    /// Whether `c` may tick changed (it became live or not, started, went idle or busy): puts it
    /// into or takes it out of the tick runs it belongs to.
    void ticksChanged(Component& c);
    void wake(Component& c);
    void updateLiveState(Component& c);
    void objectActiveChanged(GameObject& o);
    void runPendingStarts();
    void applyWorldShift();
    /// Whether no part of the branch of `o`, which is at world z `z`, can lie within `radius` of
    /// `centreZ` (judged by its reach, worked out as far as needed).
    static bool staysOutside(const GameObject& o, float z, float centreZ, float radius);
    void flushDestroyed();
    /// Room kept in the object list for objects made later, taken at the end of a frame.
    static constexpr std::size_t kSpareObjects = 64;
    void keepRoomForObjects();
    void destroyNow(GameObject& o);
    GameObject* build(const PrefabBuilder& builder, std::string name, Vec3 position, Quat rotation, GameObject* parent,
                      bool active);
    GameObject* buildTemplate(std::string_view path, Vec3 position, Quat rotation, GameObject* parent, bool active);
    void reportMissing(std::string_view what, std::string_view key, std::string_view component, bool found) const;

    std::unique_ptr<audio::Mixer> audio_;  // first: outlives every emitter
    std::unique_ptr<audio::Output> audioOutput_;
    Time time_;
    Input input_;
    Screen screen_;
    Random random_;
    Resources resources_;
    TriggerWorld triggers_;
    RoutineScheduler routines_;
    TweenScheduler tweens_;
    RenderSettings renderSettings_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;  // the objects without a parent, so that a world shift need not visit every object
    std::vector<Component*> frameTick_, fixedTick_, lateTick_;
    /// The components of one of the tick lists that tick now (ticksNow()), in its order. Kept up
    /// to date as components change (ticksChanged); made again from the list only when the list
    /// itself lost entries or the picture was switched (`stale`).
    struct TickRun {
        struct Item {
            Component* component;
            std::uint32_t order;  // its tickOrder_
        };
        std::vector<Item> items;
        bool stale = true;
        /// The first item whose component joined the lists at or after `order`.
        std::size_t firstFrom(std::uint32_t order) const;
        /// Puts `c` in (on) or takes it out.
        void place(Component& c, bool on);
    };
    static constexpr Tick kTickKinds[3] = {kFrameTick, kFixedTick, kLateTick};
    std::vector<Component*>& tickList(int kind) { return kind == 0 ? frameTick_ : kind == 1 ? fixedTick_ : lateTick_; }
    TickRun& tickRun(int kind) { return kind == 0 ? frameRun_ : kind == 1 ? fixedRun_ : lateRun_; }
    /// The next tickOrder_; numbered anew (renumberTicks) long before it could wrap.
    std::uint32_t nextTickOrder_ = 0;
    static constexpr std::uint32_t kRenumberTicksFrom = 0xF0000000u;
    void renumberTicks();
    /// Whether `c` takes part in any tick (only then can a change of its state change a tick's run).
    static bool inTickLists(const Component& c) { return (c.ticks_ & (kFrameTick | kFixedTick | kLateTick)) != 0; }
    /// Whether the frame loop calls `c` in the ticks it takes part in.
    bool ticksNow(const Component& c) const {
        return c.liveEnabled_ && c.started_ && !c.idle_ && (drawsPicture_ || !c.pictureOnly());
    }
    template <class Call>
    void runTick(const std::vector<Component*>& list, TickRun& run, Call call);
    TickRun frameRun_, fixedRun_, lateRun_;
    // Moves whenever a component that takes part in a tick is added, started, goes idle or busy,
    // or its live state changes, whenever a component is removed, and when the picture is switched:
    // a tick that sees it move finds its next component again.
    std::uint64_t tickRevision_ = 0;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingAwake_;
    std::vector<std::size_t> buildMarks_;
    int buildDepth_ = 0;
    bool anyDestroyed_ = false;

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, SceneBuilder, Hash, std::equal_to<>> scenes_;
    // Objects found by name and by tag, so that the look-ups of a scene's set-up (every traffic
    // car asks for the same few) do not each walk every object. An entry stays right while no
    // object is destroyed, renamed or re-tagged: objects made later come after it.
    mutable std::unordered_map<std::string, GameObject*, Hash, std::equal_to<>> foundByName_, foundByTag_;
    void forgetFound() {
        foundByName_.clear();
        foundByTag_.clear();
    }
    std::string sceneName_;
    std::vector<SceneLoad> sceneHistory_;
    std::string pendingScene_;
    Camera* mainCamera_ = nullptr;
    bool quitRequested_ = false;
    std::uint64_t structureRevision_ = 0;
    std::string pendingCapture_;
    struct PendingShift {
        Vec3 by{0.0f};
        float centreZ = 0.0f, radius = 0.0f;
        bool pending = false;
    };
    PendingShift pendingShift_;
    std::vector<GameObject*> shiftOpen_;  // reused by every shift
    std::size_t prepareCursor_ = 0;       // the next root prepareWorldShift looks at
    int shiftListeners_ = 0;              // components (not destroyed) whose class hears shifts
    int worldShifts_ = 0;
    bool trackStepMotion_ = false;
    bool drawsPicture_ = true;
    std::vector<std::pair<GameObject*, Vec3>> stepStart_;  // roots and where a fixed step found them
};

}  // namespace rl
