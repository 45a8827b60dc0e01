#include "platform/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/TriggerVolume.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"

namespace rl {

Engine::Engine(std::uint64_t seed)
    : audio_(std::make_unique<audio::Mixer>()), random_(seed), routines_(time_), tweens_(time_) {}

Engine::~Engine() {
    audioOutput_.reset();  // a device's callback must stop before the mixer goes
    routines_.clear();
    tweens_.clear();
    // Tell components they are going away, children before the objects that own them.
    for (auto& o : objects_) o->destroyed_ = true;
    for (auto& o : objects_)
        for (auto& c : o->components_) {
            if (c->liveEnabled_) {
                c->liveEnabled_ = false;
                c->onDisable();
            }
        }
    for (auto& o : objects_)
        for (auto& c : o->components_) c->onDestroy();
    objects_.clear();
}

void Engine::setAudioOutput(std::unique_ptr<audio::Output> output) {
    audioOutput_.reset();  // the old device closes before a new one opens
    audioOutput_ = std::move(output);
}

// Components ----------------------------------------------------------------

void Engine::registerComponent(Component& c) {
    ++structureRevision_;
    // A class's message table is made with its first component (in a scene's set-up), not in
    // the frame that sends its first message.
    (void)c.messages();
    if (inTickLists(c)) ++tickRevision_;
    if (c.hearsWorldShift_) ++shiftListeners_;
    // Not started yet, so in no tick run. Every list is in the order of joining.
    if (inTickLists(c)) c.tickOrder_ = nextTickOrder_++;
    if (c.ticks_ & kFrameTick) frameTick_.push_back(&c);
    if (c.ticks_ & kFixedTick) fixedTick_.push_back(&c);
    if (c.ticks_ & kLateTick) lateTick_.push_back(&c);
    if (buildDepth_ > 0)
        pendingAwake_.push_back(&c);
    else
        wake(c);
}

void Engine::wake(Component& c) {
    if (c.awoken_ || c.destroyed_) return;
    // An inactive object's components wake when it first becomes active.
    if (!c.object_->activeInHierarchy()) return;
    c.awoken_ = true;
    c.awake();
    updateLiveState(c);
}

void Engine::endBuild() {
    if (buildMarks_.empty()) return;
    const std::size_t mark = buildMarks_.back();
    buildMarks_.pop_back();
    --buildDepth_;
    // Take this batch's components out first: their awake() may open batches of its own.
    std::vector<Component*> batch(pendingAwake_.begin() + static_cast<std::ptrdiff_t>(mark), pendingAwake_.end());
    pendingAwake_.resize(mark);
    for (Component* c : batch) wake(*c);
}

void Engine::updateLiveState(Component& c) {
    const bool live = !c.destroyed_ && c.awoken_ && c.isActiveAndEnabled();
    if (live == c.liveEnabled_) return;
    c.liveEnabled_ = live;
    if (inTickLists(c)) ticksChanged(c);  // a renderer, volume or sound switched changes no tick
    if (live) {
        c.onEnable();
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStart_.push_back(&c);
        }
    } else {
        c.onDisable();
    }
}

void Engine::objectActiveChanged(GameObject& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (!c.awoken_) {
            if (buildDepth_ == 0) wake(c);
            continue;
        }
        if (!o.activeInHierarchy_) routines_.stopAll(&c);  // routines end with their object
        updateLiveState(c);
    }
}

void Engine::runPendingStarts() {
    // Index loop: start() may create components that need a start of their own.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        c->startQueued_ = false;
        if (c->destroyed_ || c->started_) continue;
        if (!c->isActiveAndEnabled()) continue;  // queued again when it becomes live
        c->started_ = true;
        if (inTickLists(*c)) ticksChanged(*c);
        c->start();
    }
    pendingStart_.clear();
}

void Engine::deliverTrigger(Component& c, TriggerVolume& other, int phase) {
    if (c.destroyed_ || !c.awoken_ || !c.hearsTriggers_) return;
    switch (phase) {
        case 0: c.onTriggerEnter(other); break;
        case 1: c.onTriggerStay(other); break;
        default: c.onTriggerExit(other); break;
    }
}

// Frame loop ------------------------------------------------------------------

std::size_t Engine::TickRun::firstFrom(std::uint32_t order) const {
    const auto it = std::lower_bound(items.begin(), items.end(), order,
                                     [](const Item& item, std::uint32_t o) { return item.order < o; });
    return static_cast<std::size_t>(it - items.begin());
}

void Engine::TickRun::place(Component& c, bool on) {
    const auto at = items.begin() + static_cast<std::ptrdiff_t>(firstFrom(c.tickOrder_));
    const bool in = at != items.end() && at->component == &c;
    if (on && !in)
        items.insert(at, Item{&c, c.tickOrder_});
    else if (!on && in)
        items.erase(at);
}

void Engine::ticksChanged(Component& c) {
    ++tickRevision_;
    if (!inTickLists(c)) return;
    const bool on = ticksNow(c);
    for (int k = 0; k < 3; ++k)
        if (c.ticks_ & kTickKinds[k]) {
            TickRun& run = tickRun(k);
            if (!run.stale) run.place(c, on);
        }
}

void Engine::renumberTicks() {
    // The same order from 0 again: every component of the lists, merged by its old number.
    std::vector<Component*> all;
    for (int k = 0; k < 3; ++k) all.insert(all.end(), tickList(k).begin(), tickList(k).end());
    std::sort(all.begin(), all.end(),
              [](const Component* a, const Component* b) { return a->tickOrder_ < b->tickOrder_; });
    all.erase(std::unique(all.begin(), all.end()), all.end());
    nextTickOrder_ = 0;
    for (Component* c : all) c->tickOrder_ = nextTickOrder_++;
    for (int k = 0; k < 3; ++k) tickRun(k).stale = true;
}

template <class Call>
void Engine::runTick(const std::vector<Component*>& list, TickRun& run, Call call) {
    // Calls every component of `list` (as it is now) that ticksNow() when its turn comes: live,
    // started, not idle and, while nothing draws, not picture-only. The run holds exactly those,
    // so a frame does not visit the many parked ones; a call may change the run (a component
    // enabled, disabled, started), and then the turn goes on from the run's first component after
    // the one just called. Components added during the turn wait for the next one.
    if (run.stale) {
        run.items.clear();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (ticksNow(*list[i])) run.items.push_back({list[i], list[i]->tickOrder_});
        run.stale = false;
    }
    std::uint64_t revision = tickRevision_;
    const std::size_t n = list.size();
    // While no call changes anything the run stays as it is, and is walked as it stands.
    TickRun::Item called{nullptr, 0};
    for (const TickRun::Item *p = run.items.data(), *end = p + run.items.size(); p != end; ++p) {
        const TickRun::Item item = *p;
        call(*item.component);
        if (tickRevision_ != revision) {
            called = item;
            break;
        }
    }
    // After a change: on from the run's first component after the one just called.
    while (called.component) {
        revision = tickRevision_;
        if (run.stale) {
            // The run is to be made anew (the picture switched): the rest of the turn walks the
            // list itself.
            const auto at = std::find(list.begin(), list.end(), called.component);
            for (std::size_t i = static_cast<std::size_t>(at - list.begin()) + 1; i < n && i < list.size(); ++i) {
                Component* c = list[i];
                if (ticksNow(*c)) call(*c);
            }
            return;
        }
        const TickRun::Item from = called;
        called.component = nullptr;
        for (std::size_t k = run.firstFrom(from.order + 1); k < run.items.size(); ++k) {
            const TickRun::Item item = run.items[k];
            call(*item.component);
            if (tickRevision_ != revision) {
                called = item;
                break;
            }
        }
    }
}

void Engine::frame(float frameSeconds) {
    if (frameSeconds < 0.0f) frameSeconds = 0.0f;
    if (nextTickOrder_ >= kRenumberTicksFrom) renumberTicks();
    ++time_.frameCount_;
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        loadSceneNow(name);
    }

    time_.realTime_ += frameSeconds;
    time_.unscaledDelta_ = std::min(frameSeconds, Time::kMaxFrameTime);
    time_.deltaTime_ = time_.unscaledDelta_ * time_.timeScale_;
    time_.gameTime_ += time_.deltaTime_;

    runPendingStarts();

    time_.accumulator_ += time_.deltaTime_;
    const double step = time_.fixedDelta_;
    while (time_.accumulator_ + 1e-9 >= step) {
        time_.accumulator_ -= step;
        time_.fixedTime_ += step;
        time_.inFixedStep_ = true;
        if (trackStepMotion_) {
            stepStart_.clear();
            for (const auto& o : objects_)
                if (!o->parent_) stepStart_.emplace_back(o.get(), o->localPosition_);
        }
        const float fixedDt = time_.fixedDelta_;
        runTick(fixedTick_, fixedRun_, [fixedDt](Component& c) { c.fixedUpdate(fixedDt); });
        // Objects made during the step have stepMotion zero; the step's ones are kept until the
        // end of the frame, so the pointers hold.
        for (const auto& [o, at] : stepStart_) o->stepMotion_ = o->parent_ ? Vec3(0.0f) : o->localPosition_ - at;
        stepStart_.clear();
        triggers_.step();
        time_.inFixedStep_ = false;
        ++time_.fixedSteps_;
        runPendingStarts();
    }
    time_.fixedTime_ = std::max(time_.fixedTime_, time_.gameTime_ - time_.accumulator_);

    const float dt = time_.deltaTime_;
    runTick(frameTick_, frameRun_, [dt](Component& c) { c.update(dt); });
    tweens_.update();
    routines_.resumeDue();
    runTick(lateTick_, lateRun_, [dt](Component& c) { c.lateUpdate(dt); });

    if (pendingShift_.pending) applyWorldShift();
    flushDestroyed();
    keepRoomForObjects();
    audio_->advance(frameSeconds);  // the headless twin plays this frame's real time
    input_.endFrame();
    // Saves made during this frame reach the disk together, once, written by the save writer's
    // thread from a copy of the store.
    Prefs::flushPendingInBackground();
}

void Engine::keepRoomForObjects() {
    // The object list grows in the frame that used up its room (one that made many objects, as
    // a scene's first), not later in one that makes a single object and would pay for moving
    // the whole list.
    if (objects_.capacity() - objects_.size() >= kSpareObjects) return;
    objects_.reserve(std::max(objects_.size() * 2, objects_.size() + 2 * kSpareObjects));
}

void Engine::setDrawsPicture(bool on) {
    if (drawsPicture_ == on) return;
    drawsPicture_ = on;
    ++tickRevision_;  // the picture-only components join or leave the ticks
    for (int k = 0; k < 3; ++k) tickRun(k).stale = true;
}

void Engine::trackStepMotion(bool on) {
    trackStepMotion_ = on;
    if (!on)
        for (const auto& o : objects_) o->stepMotion_ = Vec3(0.0f);
}

Vec3 Engine::drawOffset(const GameObject& o) const {
    if (!trackStepMotion_) return Vec3(0.0f);
    const GameObject* root = &o;
    while (root->parent_) root = root->parent_;
    const Vec3 m = root->stepMotion_;
    if (glm::dot(m, m) > kMaxDrawnStepMotion * kMaxDrawnStepMotion) return Vec3(0.0f);
    return m * time_.stepFraction();
}

// Objects -------------------------------------------------------------------------

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    ++structureRevision_;
    GameObject& o = *objects_.back();
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        parent->dropReach();
        o.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(&o);
    }
    return o;
}

GameObject* Engine::instantiate(const PrefabBuilder& builder, std::string name, Vec3 position, Quat rotation,
                                GameObject* parent) {
    return build(builder, std::move(name), position, rotation, parent, true);
}

GameObject* Engine::build(const PrefabBuilder& builder, std::string name, Vec3 position, Quat rotation,
                          GameObject* parent, bool active) {
    beginBuild();
    GameObject& root = createObject(std::move(name), parent);
    // Switched off before anything is added: the batch's end then wakes none of the tree.
    if (!active) root.setActive(false);
    builder(root);
    root.setPosition(position);
    root.setRotation(rotation);
    endBuild();
    return &root;
}

GameObject* Engine::instantiate(std::string_view path, Vec3 position, Quat rotation, GameObject* parent) {
    return buildTemplate(path, position, rotation, parent, true);
}

GameObject* Engine::prepareInstance(std::string_view path, GameObject* parent) {
    return buildTemplate(path, Vec3(0.0f), identityQuat(), parent, false);
}

GameObject* Engine::buildTemplate(std::string_view path, Vec3 position, Quat rotation, GameObject* parent,
                                  bool active) {
    const PrefabBuilder* b = resources_.prefab(path);
    if (!b) {
        log::warn("No template at resource path \"{}\"", path);
        return nullptr;
    }
    // Copy the builder: building may register further resources.
    PrefabBuilder builder = *b;
    std::string leaf(path.substr(path.find_last_of('/') == std::string_view::npos ? 0 : path.find_last_of('/') + 1));
    GameObject* o = build(builder, leaf + "(Clone)", position, rotation, parent, active);
    o->templatePath = std::string(path);
    return o;
}

GameObject* Engine::clone(const GameObject& original, GameObject* parent) {
    if (original.templatePath.empty()) return nullptr;
    GameObject* o = instantiate(original.templatePath, original.position(), original.rotation(), parent);
    if (o) {
        const Vec3 ps = parent ? parent->lossyScale() : Vec3(1.0f);
        o->setLocalScale(original.lossyScale() / ps);
        o->setName(original.name() + "(Clone)");
    }
    return o;
}

void Engine::rootChanged(GameObject& o, bool isRoot) {
    if (isRoot)
        roots_.push_back(&o);
    else
        std::erase(roots_, &o);
}

void Engine::destroy(GameObject& o) {
    if (o.destroyed_) return;
    o.destroyed_ = true;
    forgetFound();
    anyDestroyed_ = true;
    for (GameObject* ch : o.children_) destroy(*ch);
}

void Engine::dontDestroyOnLoad(GameObject& o) {
    GameObject& r = o.root();
    std::vector<GameObject*> stack{&r};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->persistent_ = true;
        for (GameObject* ch : g->children_) stack.push_back(ch);
    }
}

void Engine::destroyNow(GameObject& o) {
    for (auto& c : o.components_) {
        if (c->destroyed_) continue;
        routines_.stopAll(c.get());
        if (c->liveEnabled_) {
            c->liveEnabled_ = false;
            c->onDisable();
        }
        c->destroyed_ = true;
        if (c->hearsWorldShift_) --shiftListeners_;
        c->onDestroy();
    }
}

void Engine::flushDestroyed() {
    if (!anyDestroyed_) return;
    anyDestroyed_ = false;
    ++structureRevision_;
    ++tickRevision_;
    for (auto& o : objects_)
        if (o->destroyed_) destroyNow(*o);
    tweens_.dropDestroyed();
    auto gone = [](Component* c) { return c->destroyed_; };
    // The runs are made again when a list lost components: they left without being taken out.
    for (int k = 0; k < 3; ++k)
        if (std::erase_if(tickList(k), gone) > 0) tickRun(k).stale = true;
    std::erase_if(pendingStart_, gone);
    std::erase_if(pendingAwake_, gone);
    if (mainCamera_ && mainCamera_->destroyed_) mainCamera_ = nullptr;
    // Unlink from surviving parents, then free.
    for (auto& o : objects_) {
        if (o->destroyed_ && o->parent_ && !o->parent_->destroyed_) {
            o->unlistFresh();
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o.get()), sib.end());
        }
    }
    std::erase_if(roots_, [](const GameObject* o) { return o->destroyed_; });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

GameObject* Engine::find(std::string_view name) const {
    if (const auto it = foundByName_.find(name); it != foundByName_.end()) return it->second;
    for (const auto& o : objects_)
        if (!o->destroyed_ && o->name_ == name) {
            foundByName_.emplace(std::string(name), o.get());
            return o.get();
        }
    return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    if (const auto it = foundByTag_.find(tag); it != foundByTag_.end()) return it->second;
    for (const auto& o : objects_)
        if (!o->destroyed_ && o->tag_ == tag) {
            foundByTag_.emplace(std::string(tag), o.get());
            return o.get();
        }
    return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->destroyed_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

void Engine::reportMissing(std::string_view what, std::string_view key, std::string_view component, bool found) const {
    if (found)
        log::warn("Lookup failed: the {} \"{}\" in scene \"{}\" has no {}", what, key, sceneName_, component);
    else
        log::warn("Lookup failed: scene \"{}\" has no {} \"{}\" (for its {})", sceneName_, what, key, component);
}

Camera* Engine::mainCamera() {
    if (!mainCamera_) {
        mainCamera_ = findComponentWithTag<Camera>(kMainCameraTag, Lookup::Optional);
    }
    return mainCamera_;
}

// Scenes --------------------------------------------------------------------------

void Engine::registerScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool Engine::hasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

bool Engine::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        log::warn("Scene \"{}\" is not known; staying in \"{}\"", name, sceneName_);
        return false;
    }
    pendingScene_ = std::string(name);
    return true;
}

bool Engine::loadSceneNow(std::string_view name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        log::warn("Scene \"{}\" is not known; staying in \"{}\"", name, sceneName_);
        return false;
    }
    for (auto& o : objects_)
        if (!o->persistent_) destroy(*o);
    flushDestroyed();
    mainCamera_ = nullptr;
    renderSettings_ = RenderSettings{};
    sceneName_ = it->first;
    sceneHistory_.push_back({sceneName_, time_.realTime_, time_.frameCount_});
    SceneBuilder builder = it->second;
    beginBuild();
    builder(*this);
    endBuild();
    return true;
}

namespace {
/// Part of the distance from the world's origin that a world shift allows for rounding when it
/// passes over far branches.
constexpr float kShiftMarginPerUnit = 1e-4f;
/// Roots looked at per prepareWorldShift call; at most one of them has its reach worked out.
constexpr int kPreparedRootsPerCall = 4;
}  // namespace

bool Engine::staysOutside(const GameObject& o, float z, float centreZ, float radius) {
    // The margin covers the rounding of the parts' world positions many times over: whatever is
    // passed over, a visit would have found out of the radius too.
    const float gap = std::fabs(z - centreZ) - radius;
    const float margin = 1.0f + kShiftMarginPerUnit * (std::fabs(z) + std::fabs(centreZ) + radius);
    const float scale = o.scaleBound();
    return scale > 0.0f && std::isfinite(scale) && gap > margin && o.reachWithin((gap - margin) / scale) >= 0.0f;
}

void Engine::prepareWorldShift(float centreZ, float radius) {
    for (int i = 0; i < kPreparedRootsPerCall && !roots_.empty(); ++i) {
        if (prepareCursor_ >= roots_.size()) prepareCursor_ = 0;
        const GameObject& o = *roots_[prepareCursor_++];
        // Only the far branches whose reach is not known yet: the shift moves the near ones whole.
        if (o.destroyed_ || o.children_.empty() || o.reach_ >= 0.0f) continue;
        if (std::fabs(o.localPosition_.z - centreZ) <= radius) continue;
        (void)staysOutside(o, o.localPosition_.z, centreZ, radius);
        break;
    }
}

void Engine::applyWorldShift() {
    const PendingShift shift = pendingShift_;
    pendingShift_ = PendingShift{};
    // The topmost object of each branch that lies within the radius moves, and its subtree with
    // it: a car's root may stay at the origin while its body drives on.
    std::vector<GameObject*>& open = shiftOpen_;
    open.clear();
    // Which root moves first does not matter: each move changes only its own subtree.
    for (GameObject* o : roots_)
        if (!o->destroyed_) open.push_back(o);
    while (!open.empty()) {
        GameObject& o = *open.back();
        open.pop_back();
        const Vec3 p = o.position();
        const float gap = std::fabs(p.z - shift.centreZ) - shift.radius;
        if (gap <= 0.0f) {
            o.setPosition(p + shift.by);
            continue;
        }
        if (o.children_.empty() || staysOutside(o, p.z, shift.centreZ, shift.radius)) continue;
        for (GameObject* child : o.children())
            if (!child->destroyed_) open.push_back(child);
    }
    // Index loop: a notice may create objects; those are already where they belong. Most scenes
    // have nobody to tell, and then their thousands of components are not walked.
    const std::size_t count = shiftListeners_ > 0 ? objects_.size() : 0;
    for (std::size_t i = 0; i < count && i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        if (o.destroyed_ || !o.activeInHierarchy_) continue;
        for (std::size_t j = 0; j < o.components_.size(); ++j) {
            Component& c = *o.components_[j];
            if (c.liveEnabled_ && c.hearsWorldShift_) c.onWorldShift(shift.by);
        }
    }
    ++worldShifts_;
}

void Engine::sendApplicationPause(bool paused) {
    // A game in the background is silent, whatever its scene does about it.
    audio_->setMasterPaused(paused);
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        if (o.destroyed_ || !o.activeInHierarchy_) continue;
        for (std::size_t j = 0; j < o.components_.size(); ++j) {
            Component& c = *o.components_[j];
            if (c.liveEnabled_) c.onApplicationPause(paused);
        }
    }
    // The system may end a background app without notice: the save must be on disk now.
    if (paused) Prefs::flush();
}

}  // namespace rl
