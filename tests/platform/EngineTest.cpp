#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/TriggerVolume.h"

namespace rl {
namespace {

/// Counts its ticks and writes its lifecycle into a shared journal.
class Probe : public Component {
public:
    explicit Probe(std::vector<std::string>* journal = nullptr, std::string name = "probe")
        : Component(kFrameTick | kFixedTick), journal_(journal), name_(std::move(name)) {}
    int updates = 0, fixedSteps = 0, starts = 0;
    GameObject* childSeenAtAwake = nullptr;

protected:
    void awake() override {
        note("awake");
        childSeenAtAwake = gameObject().findChild("child");
    }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void start() override {
        ++starts;
        note("start");
    }
    void update(float) override { ++updates; }
    void fixedUpdate(float) override { ++fixedSteps; }
    void onDestroy() override { note("destroy"); }

private:
    void note(const char* what) {
        if (journal_) journal_->push_back(name_ + ":" + what);
    }
    std::vector<std::string>* journal_;
    std::string name_;
};

TEST(EngineTime, FixedStepsFollowGameTimeAcrossFrameTimesAndScales) {
    struct Case {
        float frame;
        float scale;
        int frames;
        std::uint64_t steps;
    };
    const Case cases[] = {
        {1.0f / 60.0f, 1.0f, 60, 50},   // 60 fps: about one step in most frames
        {1.0f / 30.0f, 1.0f, 30, 50},   // 30 fps: more than one step per frame
        {0.1f, 1.0f, 10, 50},           // slow frames catch up with 5 steps each
        {1.0f / 60.0f, 0.5f, 120, 50},  // half speed: half the steps per real second
        {1.0f / 60.0f, 1e-8f, 600, 0},  // the pause's time scale: game time almost stands still
        {1.0f, 1.0f, 3, 50},            // stalls are capped at 1/3 s: 1 s of game time, not 3
    };
    for (const Case& c : cases) {
        Engine e;
        e.time().setTimeScale(c.scale);
        Probe& p = e.createObject("o").addComponent<Probe>();
        for (int i = 0; i < c.frames; ++i) e.frame(c.frame);
        EXPECT_EQ(e.time().fixedStepCount(), c.steps) << "frame " << c.frame << " scale " << c.scale;
        EXPECT_EQ(static_cast<std::uint64_t>(p.fixedSteps), c.steps);
        EXPECT_EQ(p.updates, c.frames);
    }
}

TEST(EngineTime, LongFrameIsCappedSoGameTimeCannotSpiral) {
    Engine e;
    e.frame(5.0f);
    EXPECT_NEAR(e.time().gameTime(), Time::kMaxFrameTime, 1e-6);
    EXPECT_NEAR(e.time().realTime(), 5.0, 1e-6);
    EXPECT_EQ(e.time().fixedStepCount(), 16u);
}

TEST(EngineLifecycle, TemplateTreeExistsBeforeAwakeAndStartRunsOnceBeforeFirstUpdate) {
    std::vector<std::string> journal;
    Engine e;
    e.resources().addPrefab("things/box", [&](GameObject& root) {
        root.addComponent<Probe>(&journal, "root");
        e.createObject("child", &root);
    });
    GameObject* box = e.instantiate("things/box");
    ASSERT_NE(box, nullptr);
    Probe* p = box->getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->childSeenAtAwake, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"root:awake", "root:enable"}));
    e.frame(1.0f / 60.0f);
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(p->starts, 1);
    EXPECT_EQ(p->updates, 2);
    EXPECT_EQ(e.instantiate("things/missing"), nullptr);
}

TEST(EngineLifecycle, APreparedInstanceSleepsUntilActivatedAndThenStartsAsAFreshOne) {
    // The same template under a turned, scaled parent: one instance made ahead and switched on
    // in a later frame, one made in that frame. Both wake, start and tick alike, and stand at
    // the same place bit for bit.
    std::vector<std::string> journal;
    Engine e;
    e.resources().addPrefab("fx/puff", [&](GameObject& root) {
        root.addComponent<Probe>(&journal, root.name());
        e.createObject("child", &root).addComponent<Probe>(&journal, "child");
    });
    GameObject& holder = e.createObject("holder");
    holder.setLocalPosition({3.0f, -1.0f, 250.5f});
    holder.setLocalRotation(quatFromEuler(Vec3(0.0f, 33.0f, 0.0f)));
    holder.setLocalScale(Vec3(1.5f));
    GameObject* early = e.prepareInstance("fx/puff", &holder);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->name(), "puff(Clone)");
    EXPECT_FALSE(early->activeInHierarchy());
    EXPECT_EQ(early->templatePath, "fx/puff");
    for (int i = 0; i < 3; ++i) e.frame(1.0f / 60.0f);
    EXPECT_TRUE(journal.empty()) << journal.front();
    Probe* earlyProbe = early->getComponent<Probe>();
    EXPECT_EQ(earlyProbe->updates + earlyProbe->fixedSteps, 0);

    const Vec3 at{4.25f, 0.5f, 262.125f};
    early->setPosition(at);
    early->setRotation(identityQuat());
    early->setActive(true);
    std::vector<std::string> fromEarly = std::exchange(journal, {});
    GameObject* fresh = e.instantiate("fx/puff", at, identityQuat(), &holder);
    ASSERT_NE(fresh, nullptr);
    std::vector<std::string> fromFresh = std::exchange(journal, {});
    EXPECT_EQ(fromEarly, fromFresh);
    EXPECT_EQ(fromEarly,
              (std::vector<std::string>{"puff(Clone):awake", "puff(Clone):enable", "child:awake", "child:enable"}));
    for (const auto& [a, b] :
         {std::pair{early, fresh}, std::pair{early->findChild("child"), fresh->findChild("child")}}) {
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        const Vec3 pa = a->localPosition(), pb = b->localPosition();
        const Quat ra = a->localRotation(), rb = b->localRotation();
        EXPECT_EQ(std::memcmp(&pa, &pb, sizeof pa), 0);
        EXPECT_EQ(std::memcmp(&ra, &rb, sizeof ra), 0);
    }
    e.frame(1.0f / 60.0f);
    e.frame(1.0f / 60.0f);
    Probe* freshProbe = fresh->getComponent<Probe>();
    EXPECT_EQ(earlyProbe->starts, 1);
    EXPECT_EQ(earlyProbe->updates, freshProbe->updates);
    EXPECT_EQ(earlyProbe->fixedSteps, freshProbe->fixedSteps);
    EXPECT_EQ(earlyProbe->updates, 2);
    EXPECT_EQ(e.prepareInstance("fx/missing"), nullptr);
}

TEST(EngineLifecycle, DisabledComponentsAndInactiveObjectsDoNotTick) {
    std::vector<std::string> journal;
    Engine e;
    GameObject& parent = e.createObject("parent");
    GameObject& o = e.createObject("o", &parent);
    Probe& p = o.addComponent<Probe>(&journal);
    e.frame(0.02f);
    p.setEnabled(false);
    e.frame(0.02f);
    p.setEnabled(true);
    parent.setActive(false);
    EXPECT_FALSE(o.activeInHierarchy());
    e.frame(0.02f);
    parent.setActive(true);
    e.frame(0.02f);
    EXPECT_EQ(p.updates, 2);
    EXPECT_EQ(p.starts, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"probe:awake", "probe:enable", "probe:start", "probe:disable",
                                                 "probe:enable", "probe:disable", "probe:enable"}));
}

/// Counts its ticks of each kind; picture-only when asked.
class TickCounter : public Component {
public:
    explicit TickCounter(bool pictureOnly)
        : Component(kFrameTick | kFixedTick | kLateTick | (pictureOnly ? kPictureOnly : kNoTicks)) {}
    int starts = 0, updates = 0, fixedSteps = 0, lateUpdates = 0;

protected:
    void start() override { ++starts; }
    void update(float) override { ++updates; }
    void fixedUpdate(float) override { ++fixedSteps; }
    void lateUpdate(float) override { ++lateUpdates; }
};

TEST(EngineLifecycle, PictureOnlyTicksRunOnlyWhileSomethingDraws) {
    Engine e;
    TickCounter& plain = e.createObject("plain").addComponent<TickCounter>(false);
    TickCounter& picture = e.createObject("picture").addComponent<TickCounter>(true);
    EXPECT_TRUE(e.drawsPicture()) << "drawn unless a run says otherwise";
    EXPECT_TRUE(picture.pictureOnly());
    EXPECT_FALSE(plain.pictureOnly());
    struct Phase {
        bool drawn;
        int frames;
        int pictureUpdates;  // the picture-only counter's ticks of each kind, in all, after the phase
    };
    // 0.02 s frames: one fixed step each.
    const Phase phases[] = {{false, 3, 0}, {true, 2, 2}, {false, 4, 2}, {true, 1, 3}};
    int plainTicks = 0;
    for (const Phase& p : phases) {
        e.setDrawsPicture(p.drawn);
        for (int i = 0; i < p.frames; ++i) e.frame(0.02f);
        plainTicks += p.frames;
        EXPECT_EQ(picture.updates, p.pictureUpdates) << p.drawn;
        EXPECT_EQ(picture.fixedSteps, p.pictureUpdates) << p.drawn;
        EXPECT_EQ(picture.lateUpdates, p.pictureUpdates) << p.drawn;
        EXPECT_EQ(plain.updates, plainTicks);
        EXPECT_EQ(plain.fixedSteps, plainTicks);
        EXPECT_EQ(plain.lateUpdates, plainTicks);
    }
    // Left out of the ticks only: it started with the others, undrawn.
    EXPECT_EQ(picture.starts, 1);
    EXPECT_EQ(plain.starts, 1);
}

/// Writes its updates into a journal and runs `onUpdate` (if set) in each.
class Switcher : public Component {
public:
    Switcher(std::vector<std::string>& journal, std::string name)
        : Component(kFrameTick), journal_(journal), name_(std::move(name)) {}
    std::function<void()> onUpdate;
    void rest(bool idle) { setIdle(idle); }

protected:
    void update(float) override {
        journal_.push_back(name_);
        if (onUpdate) onUpdate();
    }

private:
    std::vector<std::string>& journal_;
    std::string name_;
};

// The frame loop keeps the live components of a tick apart; a component switched on or off (or
// made idle or busy) in the middle of a tick is still called, or passed over, exactly when its
// turn comes.
TEST(EngineLifecycle, ComponentsSwitchedDuringATickAreCalledWhenTheirTurnComes) {
    std::vector<std::string> journal;
    Engine e;
    std::vector<Switcher*> c;
    for (const char* name : {"a", "b", "c", "d", "e"})
        c.push_back(&e.createObject(name).addComponent<Switcher>(journal, name));
    // A component without ticks (as a renderer or a volume): switching it changes no tick.
    Component& tickless = e.createObject("tickless").addComponent<Component>();
    e.frame(0.02f);  // everything started
    struct Case {
        const char* what;
        std::function<void()> inA, inD;
        std::vector<std::string> thisFrame, nextFrame;
    };
    const Case cases[] = {
        {"nothing changes", nullptr, nullptr, {"a", "b", "c", "d", "e"}, {"a", "b", "c", "d", "e"}},
        {"a turns off c and e",
         [&] {
             c[2]->setEnabled(false);
             c[4]->setEnabled(false);
         },
         nullptr,
         {"a", "b", "d"},
         {"a", "b", "d"}},
        {"a turns e back on: called at once",
         [&] { c[4]->setEnabled(true); },
         nullptr,
         {"a", "b", "d", "e"},
         {"a", "b", "d", "e"}},
        {"d turns c on: its turn has passed",
         nullptr,
         [&] { c[2]->setEnabled(true); },
         {"a", "b", "d", "e"},
         {"a", "b", "c", "d", "e"}},
        {"a makes c and e idle",
         [&] {
             c[2]->rest(true);
             c[4]->rest(true);
         },
         nullptr,
         {"a", "b", "d"},
         {"a", "b", "d"}},
        {"a makes e busy again: called at once",
         [&] { c[4]->rest(false); },
         nullptr,
         {"a", "b", "d", "e"},
         {"a", "b", "d", "e"}},
        {"d makes c busy: its turn has passed",
         nullptr,
         [&] { c[2]->rest(false); },
         {"a", "b", "d", "e"},
         {"a", "b", "c", "d", "e"}},
        {"d deactivates e's object",
         nullptr,
         [&] { c[4]->gameObject().setActive(false); },
         {"a", "b", "c", "d"},
         {"a", "b", "c", "d"}},
        {"a adds a component after e: it starts next frame",
         [&] {
             if (e.find("f") == nullptr) e.createObject("f").addComponent<Switcher>(journal, "f");
         },
         nullptr,
         {"a", "b", "c", "d"},
         {"a", "b", "c", "d", "f"}},
        {"a switches a component without ticks off and adds one",
         [&] {
             tickless.setEnabled(false);
             if (e.find("g") == nullptr) e.createObject("g").addComponent<Component>();
         },
         nullptr,
         {"a", "b", "c", "d", "f"},
         {"a", "b", "c", "d", "f"}},
        {"a switches it on again and turns off c",
         [&] {
             tickless.setEnabled(true);
             c[2]->setEnabled(false);
         },
         nullptr,
         {"a", "b", "d", "f"},
         {"a", "b", "d", "f"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c[0]->onUpdate = k.inA;
        c[3]->onUpdate = k.inD;
        journal.clear();
        e.frame(0.02f);
        EXPECT_EQ(journal, k.thisFrame);
        c[0]->onUpdate = c[3]->onUpdate = nullptr;
        journal.clear();
        e.frame(0.02f);
        EXPECT_EQ(journal, k.nextFrame);
    }
}

/// Ticks in the kinds it is made with; at each call it checks its turn with the owner and then
/// makes a few random changes to the others (see the test below).
class Shuffler : public Component {
public:
    Shuffler(std::uint8_t ticks, std::function<void(Shuffler&, int)> turn) : Component(ticks), turn_(std::move(turn)) {}
    bool started = false;
    void rest(bool idle) { setIdle(idle); }

protected:
    void start() override { started = true; }
    void fixedUpdate(float) override { turn_(*this, 1); }
    void update(float) override { turn_(*this, 0); }
    void lateUpdate(float) override { turn_(*this, 2); }

private:
    std::function<void(Shuffler&, int)> turn_;
};

// Components switched on and off, made idle and busy, moved in and out of active objects and
// destroyed from inside the ticks, with the picture switched now and then: every tick calls, in
// the order of its list, exactly the components that may tick when their turn comes.
TEST(EngineLifecycle, EveryTickCallsWhatMayTickWhenItsTurnComesWhateverTheCallsChange) {
    Engine e;
    Random rng(2024);
    const std::uint8_t kinds[] = {kFrameTick | kFixedTick | kLateTick,
                                  kFrameTick,
                                  kFixedTick,
                                  kLateTick,
                                  kFrameTick | kLateTick,
                                  kFrameTick | kFixedTick | kPictureOnly,
                                  kLateTick | kPictureOnly};
    const std::uint8_t kindBit[] = {kFrameTick, kFixedTick, kLateTick};
    std::vector<Shuffler*> all;                       // in creation order: the order of every tick list
    std::vector<Shuffler*> doomed;                    // destroyed this frame, gone after it
    Shuffler* last[3] = {nullptr, nullptr, nullptr};  // called last in the running turn of each kind
    Shuffler* sentinel = nullptr;
    int calls = 0, checked = 0;
    auto mayTick = [&](const Shuffler& s) {
        return s.isActiveAndEnabled() && s.started && !s.idle() && (e.drawsPicture() || !s.pictureOnly());
    };
    auto ticksIn = [&](const Shuffler& s, int kind) { return (s.ticks() & kindBit[kind]) != 0; };
    auto checkTurn = [&](Shuffler& s, int kind) {
        // Everything between the one called last and this one had its turn meanwhile and may
        // not tick; this one may.
        EXPECT_TRUE(mayTick(s));
        auto from = last[kind] ? std::find(all.begin(), all.end(), last[kind]) + 1 : all.begin();
        auto to = std::find(all.begin(), all.end(), &s);
        ASSERT_TRUE(from <= to) << "called out of order";
        for (auto it = from; it != to; ++it) {
            if (!ticksIn(**it, kind)) continue;
            ++checked;
            EXPECT_FALSE(mayTick(**it)) << "passed over in tick " << kind << " at call " << calls;
        }
        last[kind] = &s == sentinel ? nullptr : &s;
    };
    auto change = [&] {
        Shuffler& t = *all[static_cast<std::size_t>(rng.range(0, static_cast<int>(all.size()) - 1))];
        // Mostly towards ticking, so that a good part of them does at any time.
        const int what = rng.range(0, 100);
        const bool on = rng.range(0, 100) < 75;
        if (what < 40) {
            t.setEnabled(on);
        } else if (what < 70) {
            t.rest(!on);
        } else if (what < 94) {
            t.gameObject().setActive(on);
        } else if (what < 97) {
            if (doomed.empty() && all.size() > 30) {
                e.destroy(t.gameObject());
                for (Shuffler* s : all)
                    if (s->gameObject().destroyed() && std::find(doomed.begin(), doomed.end(), s) == doomed.end())
                        doomed.push_back(s);
            }
        } else {
            e.setDrawsPicture(!e.drawsPicture());
        }
    };
    auto turn = [&](Shuffler& s, int kind) {
        ++calls;
        checkTurn(s, kind);
        for (int n = rng.range(0, 3); n > 0; --n) change();
    };
    for (int i = 0; i < 40; ++i) {
        // Every third object under an earlier one, so that switching an object reaches several.
        GameObject* parent = i % 3 == 2 ? &all[static_cast<std::size_t>(i - 2)]->gameObject() : nullptr;
        all.push_back(&e.createObject("s" + std::to_string(i), parent)
                           .addComponent<Shuffler>(kinds[static_cast<std::size_t>(i) % std::size(kinds)], turn));
    }
    // Never changed itself, last in every list: it ends each turn and checks the tail.
    sentinel = &e.createObject("sentinel").addComponent<Shuffler>(kFrameTick | kFixedTick | kLateTick, turn);
    all.push_back(sentinel);
    for (int frame = 0; frame < 400; ++frame) {
        e.frame(0.02f);
        for (Shuffler* s : doomed) all.erase(std::find(all.begin(), all.end(), s));
        doomed.clear();
    }
    EXPECT_GT(checked, 5000) << calls;  // the changes reached the turns of many components
    EXPECT_GT(calls, 5000) << checked;
}

TEST(EngineLifecycle, DestroyWaitsForTheEndOfTheFrame) {
    std::vector<std::string> journal;
    Engine e;
    GameObject& o = e.createObject("doomed");
    e.createObject("kid", &o);
    o.addComponent<Probe>(&journal);
    e.frame(0.02f);
    e.destroy(o);
    EXPECT_EQ(e.objectCount(), 2u);  // still there until the frame ends
    EXPECT_EQ(journal.back(), "probe:start");
    e.frame(0.02f);
    EXPECT_EQ(e.objectCount(), 0u);
    EXPECT_EQ(e.find("doomed"), nullptr);
    EXPECT_EQ(e.find("kid"), nullptr);
    EXPECT_EQ(journal.back(), "probe:destroy");
}

// Routines -----------------------------------------------------------------------------------------

class Waiter : public Component {
public:
    std::vector<std::string> log;
    Routine gameWait(double s) {
        log.push_back("begin");
        co_await WaitSeconds{s};
        log.push_back("game");
    }
    Routine realWait(double s) {
        co_await WaitRealSeconds{s};
        log.push_back("real");
    }
    Routine frames(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("f" + std::to_string(i));
            co_await NextFrame{};
        }
    }
};

TEST(Routines, GameTimeWaitsStandStillWhilePausedRealTimeWaitsDoNot) {
    Engine e;
    Waiter& w = e.createObject("w").addComponent<Waiter>();
    w.startRoutine(w.gameWait(0.5));
    w.startRoutine(w.realWait(0.5));
    EXPECT_EQ(w.log, std::vector<std::string>{"begin"});  // runs at once up to its first wait
    e.time().setTimeScale(1e-8f);
    for (int i = 0; i < 60; ++i) e.frame(1.0f / 60.0f);
    EXPECT_EQ(w.log, (std::vector<std::string>{"begin", "real"}));
    e.time().setTimeScale(1.0f);
    for (int i = 0; i < 29; ++i) e.frame(1.0f / 60.0f);
    EXPECT_EQ(w.log.size(), 2u);
    e.frame(1.0f / 60.0f);
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(w.log.back(), "game");
}

TEST(Routines, NextFrameResumesOncePerFrame) {
    Engine e;
    Waiter& w = e.createObject("w").addComponent<Waiter>();
    w.startRoutine(w.frames(3));
    EXPECT_EQ(w.log, std::vector<std::string>{"f0"});
    e.frame(0.01f);
    EXPECT_EQ(w.log.size(), 2u);
    e.frame(0.01f);
    e.frame(0.01f);
    e.frame(0.01f);
    EXPECT_EQ(w.log.size(), 3u);
    EXPECT_EQ(e.routines().running(), 0u);
}

TEST(Routines, StoppedOrOrphanedRoutinesNeverResume) {
    Engine e;
    GameObject& a = e.createObject("a");
    GameObject& b = e.createObject("b");
    GameObject& c = e.createObject("c");
    Waiter& wa = a.addComponent<Waiter>();
    Waiter& wb = b.addComponent<Waiter>();
    Waiter& wc = c.addComponent<Waiter>();
    const RoutineId id = wa.startRoutine(wa.gameWait(0.1));
    wb.startRoutine(wb.gameWait(0.1));
    wc.startRoutine(wc.gameWait(0.1));
    wa.stopRoutine(id);
    b.setActive(false);  // routines end with their object's activity
    e.destroy(c);
    for (int i = 0; i < 30; ++i) e.frame(1.0f / 60.0f);
    EXPECT_EQ(wa.log.size(), 1u);
    EXPECT_EQ(wb.log.size(), 1u);
    EXPECT_EQ(e.routines().running(), 0u);
    b.setActive(true);
    EXPECT_NE(wb.startRoutine(wb.gameWait(0.0)), 0u);
    EXPECT_EQ(wa.startRoutine(Routine{}), 0u);
}

class Spawner : public Waiter {
public:
    // Runs `own` frames and, in the first, starts a routine of `child` frames (the list of
    // routines grows while this one runs).
    Routine parent(int own, int child) {
        for (int i = 0; i < own; ++i) {
            log.push_back("p" + std::to_string(i));
            if (i == 0) startRoutine(frames(child));
            co_await NextFrame{};
        }
    }
};

TEST(Routines, RoutinesStartedWhileOthersRunEachRunTheirFramesAndThenEnd) {
    struct Case {
        int before, own, child, after;  // frames of the routines started before, the parent's, its child's, after
    };
    for (const Case c : {Case{3, 1, 4, 2}, Case{1, 4, 1, 3}, Case{2, 2, 2, 2}, Case{0, 3, 5, 1}, Case{5, 1, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.before << " " << c.own << " " << c.child << " " << c.after);
        Engine e;
        Spawner& w = e.createObject("w").addComponent<Spawner>();
        std::vector<int> lengths;
        for (int n : {c.before, c.own, c.child, c.after})
            if (n > 0) lengths.push_back(n);
        if (c.before > 0) w.startRoutine(w.frames(c.before));
        w.startRoutine(w.parent(c.own, c.child));
        if (c.after > 0) w.startRoutine(w.frames(c.after));
        for (int f = 1; f <= 6; ++f) {
            e.frame(0.01f);
            // A routine of n frames has ended once it was resumed n times (its first part ran at start).
            const auto alive = std::count_if(lengths.begin(), lengths.end(), [f](int n) { return n > f; });
            EXPECT_EQ(e.routines().running(), static_cast<std::size_t>(alive)) << "frame " << f;
        }
        std::size_t total = 0;
        for (int n : lengths) total += static_cast<std::size_t>(n);
        EXPECT_EQ(w.log.size(), total);
    }
}

// Triggers -----------------------------------------------------------------------------------------

class ContactLog : public Component {
public:
    int enters = 0, stays = 0, exits = 0;
    std::string otherTag;

protected:
    void onTriggerEnter(TriggerVolume& o) override {
        ++enters;
        otherTag = o.gameObject().tag();
    }
    void onTriggerStay(TriggerVolume&) override { ++stays; }
    void onTriggerExit(TriggerVolume&) override { ++exits; }
};

TEST(Triggers, OneStartAndOneEndPerContactWithStaysBetween) {
    Engine e;
    GameObject& a = e.createObject("a");
    a.setTag("body");
    a.addComponent<TriggerVolume>().size = {2, 2, 2};
    ContactLog& la = a.addComponent<ContactLog>();
    GameObject& b = e.createObject("b");
    b.setTag("traffic");
    b.addComponent<TriggerVolume>().size = {2, 2, 2};
    ContactLog& lb = b.addComponent<ContactLog>();
    b.setLocalPosition({0, 0, 10});
    e.frame(0.02f);
    EXPECT_EQ(la.enters, 0);
    b.setLocalPosition({0, 0, 1.5f});
    for (int i = 0; i < 5; ++i) e.frame(0.02f);
    EXPECT_EQ(la.enters, 1);
    EXPECT_EQ(lb.enters, 1);
    EXPECT_EQ(la.stays, 4);
    EXPECT_EQ(la.otherTag, "traffic");
    EXPECT_EQ(lb.otherTag, "body");
    b.setLocalPosition({0, 0, 3.5f});
    e.frame(0.02f);
    e.frame(0.02f);
    EXPECT_EQ(la.exits, 1);
    EXPECT_EQ(lb.exits, 1);
}

TEST(Triggers, DisablingAVolumeEndsItsContactOnce) {
    Engine e;
    GameObject& a = e.createObject("a");
    a.addComponent<TriggerVolume>();
    ContactLog& la = a.addComponent<ContactLog>();
    GameObject& b = e.createObject("b");
    TriggerVolume& vb = b.addComponent<TriggerVolume>();
    e.frame(0.02f);
    vb.setEnabled(false);
    e.frame(0.02f);
    e.frame(0.02f);
    EXPECT_EQ(la.enters, 1);
    EXPECT_EQ(la.exits, 1);
    vb.setEnabled(true);
    e.frame(0.02f);
    EXPECT_EQ(la.enters, 2);
}

// Messages and scenes --------------------------------------------------------------------------------

class Receiver : public Component {
public:
    int pauses = 0;
    float lastScore = 0;
    void pauseMotor() { ++pauses; }
    void setNewScore(float s) { lastScore = s; }
    const MessageTable* messages() const override {
        static const MessageTable t =
            MessageTable().on("pauseMotor", &Receiver::pauseMotor).on("setNewScore", &Receiver::setNewScore);
        return &t;
    }
};

class Deaf : public Component {};

TEST(Messages, ByNameReachTheComponentThatAnswers) {
    Engine e;
    GameObject& o = e.createObject("o");
    o.addComponent<Deaf>();
    Receiver& r = o.addComponent<Receiver>();
    EXPECT_TRUE(o.sendMessage("pauseMotor"));
    EXPECT_TRUE(o.sendMessage("setNewScore", 1250));  // an int argument reaches a float parameter
    EXPECT_EQ(r.pauses, 1);
    EXPECT_FLOAT_EQ(r.lastScore, 1250.0f);
    std::string logged;
    auto old = log::setSink([&](log::Level, std::string_view t) { logged = std::string(t); });
    EXPECT_FALSE(o.sendMessage("noSuchOperation"));
    log::setSink(std::move(old));
    EXPECT_NE(logged.find("noSuchOperation"), std::string::npos);
}

/// Keeps a world position of its own, as a component that hears world shifts does.
class ShiftHearer : public Component {
public:
    Vec3 kept{0.0f, 0.0f, 100.0f};
    int notices = 0;

protected:
    void onWorldShift(Vec3 by) override {
        kept += by;
        ++notices;
    }
};
/// Hears them through a public declaration of its own.
class LoudShiftHearer : public Component {
public:
    int notices = 0;
    void onWorldShift(Vec3) override { ++notices; }
};
/// Hears them through its base class.
class InheritedShiftHearer : public ShiftHearer {};

TEST(WorldShift, MovesTheRootsNearTheCentreAndTellsTheClassesThatHearIt) {
    Engine e;
    GameObject& near = e.createObject("near");
    near.setLocalPosition({1, 0, 100});
    GameObject& part = e.createObject("part", &near);
    part.setLocalPosition({0, 0, 2});
    GameObject& far = e.createObject("far");
    far.setLocalPosition({0, 0, -2000});
    // A root at the origin whose child drives on: the child is the branch's topmost object near.
    GameObject& rig = e.createObject("rig");
    GameObject& body = e.createObject("body", &rig);
    body.setLocalPosition({0, 0, 120});
    auto& own = near.addComponent<ShiftHearer>();
    auto& loud = far.addComponent<LoudShiftHearer>();
    auto& inherited = body.addComponent<InheritedShiftHearer>();
    auto& plain = body.addComponent<Probe>();
    GameObject& gone = e.createObject("gone");
    auto& goneHearer = gone.addComponent<ShiftHearer>();
    e.destroy(gone);
    e.frame(1.0f / 60.0f);

    e.requestWorldShift({0, 0, -100}, 110.0f, 50.0f);
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(near.position(), Vec3(1, 0, 0));
    EXPECT_EQ(part.position(), Vec3(1, 0, 2));
    EXPECT_EQ(far.position(), Vec3(0, 0, -2000));
    EXPECT_EQ(rig.position(), Vec3(0, 0, 0));
    EXPECT_EQ(body.position(), Vec3(0, 0, 20));
    EXPECT_EQ(e.worldShifts(), 1);
    // Every component whose class declares onWorldShift hears it, near or far.
    EXPECT_EQ(own.notices, 1);
    EXPECT_EQ(own.kept, Vec3(0, 0, 0));
    EXPECT_EQ(loud.notices, 1);
    EXPECT_EQ(inherited.notices, 1);
    EXPECT_EQ(plain.updates, 2);
    (void)goneHearer;

    // Without anyone left to tell, the world still moves.
    e.destroy(near);
    e.destroy(far);
    e.destroy(body);
    e.frame(1.0f / 60.0f);
    e.requestWorldShift({0, 0, -10}, 0.0f, 50.0f);
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(rig.position(), Vec3(0, 0, -10));
    EXPECT_EQ(e.worldShifts(), 2);
}

// The shift starts from the objects that have no parent now: re-parenting makes and unmakes
// them, and each branch moves once.
TEST(WorldShift, FollowsObjectsThatBecomeOrStopBeingRoots) {
    Engine e;
    GameObject& holder = e.createObject("holder");  // far away: not moved itself
    holder.setLocalPosition({0, 0, -5000});
    GameObject& loose = e.createObject("loose", &holder);  // made a root below
    loose.setPosition({0, 0, 100});
    GameObject& rider = e.createObject("rider");  // a root put under another root below
    rider.setLocalPosition({5, 0, 90});
    GameObject& carrier = e.createObject("carrier");
    carrier.setLocalPosition({0, 0, 80});
    GameObject& again = e.createObject("again");  // under the holder and back out
    again.setLocalPosition({0, 0, 70});
    loose.setParent(nullptr);
    rider.setParent(&carrier);
    again.setParent(&holder);
    again.setParent(nullptr);
    GameObject& gone = e.createObject("gone");
    gone.setLocalPosition({0, 0, 60});
    e.destroy(gone);
    e.frame(1.0f / 60.0f);
    e.requestWorldShift({0, 0, -50}, 100.0f, 100.0f);
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(holder.position(), Vec3(0, 0, -5000));
    EXPECT_EQ(loose.position(), Vec3(0, 0, 50));
    EXPECT_EQ(carrier.position(), Vec3(0, 0, 30));
    EXPECT_EQ(rider.position(), Vec3(5, 0, 40));  // with its carrier, once
    EXPECT_EQ(again.position(), Vec3(0, 0, 20));
}

// A shift passes over a far branch by how far its parts reach, kept between shifts: each change
// that brings a part of a parked branch within the radius must still get that part moved, and
// nothing else.
struct FarBranchChange {
    const char* name;
    std::function<GameObject*(Engine&, GameObject& parked, GameObject& body, GameObject& lamp, GameObject& car)> apply;
    friend void PrintTo(const FarBranchChange& c, std::ostream* os) { *os << c.name; }
};

class WorldShiftFarBranch : public ::testing::TestWithParam<FarBranchChange> {};

TEST_P(WorldShiftFarBranch, PartsThatReachInAreMovedAndNothingElse) {
    Engine e;
    // Parked far behind: a turned, scaled root with a body and a lamp on it; the car is near.
    GameObject& parked = e.createObject("parked");
    parked.setLocalPosition({0, 0, -2000});
    parked.setLocalEulerAngles({0, 0, 30});
    GameObject& body = e.createObject("body", &parked);
    body.setLocalPosition({0, 0, 3});
    body.setLocalEulerAngles({10, 0, 0});
    GameObject& lamp = e.createObject("lamp", &body);
    lamp.setLocalPosition({0, 0, 2});
    lamp.setLocalScale({0.5f, 0.5f, 0.5f});
    GameObject& car = e.createObject("car");
    car.setLocalPosition({0, 0, 1000});
    // A shift and the frames before one work the far branch's reach out and keep it.
    e.prepareWorldShift(1000.0f, 500.0f);
    e.requestWorldShift({0, 0, -100}, 1000.0f, 500.0f);
    e.frame(1.0f / 60.0f);
    ASSERT_EQ(parked.position(), Vec3(0, 0, -2000));
    car.setLocalPosition({0, 0, 1000});
    e.prepareWorldShift(1000.0f, 500.0f);

    GameObject* reaching = GetParam().apply(e, parked, body, lamp, car);
    std::vector<GameObject*> all;
    for (const auto& o : e.objects()) all.push_back(o.get());
    std::vector<Vec3> before;
    for (const GameObject* o : all) before.push_back(o->position());
    ASSERT_LE(std::fabs(reaching->position().z - 1000.0f), 500.0f) << "the case must bring a part in";
    e.requestWorldShift({0, 0, -100}, 1000.0f, 500.0f);
    e.frame(1.0f / 60.0f);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const GameObject& o = *all[i];
        bool moves = false;  // it or an ancestor is the part that reached in, or the car
        for (const GameObject* a = &o; a; a = a->parent()) moves = moves || a == reaching || a == &car;
        const Vec3 want = moves ? before[i] + Vec3(0, 0, -100) : before[i];
        if (moves) {
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(o.position()[k], want[k], 1e-2f) << o.name();
        } else {
            EXPECT_EQ(o.position(), want) << o.name() << " must stay";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WorldShiftFarBranch,
    ::testing::Values(FarBranchChange{"PartMovesIn",
                                      [](Engine&, GameObject&, GameObject&, GameObject& lamp, GameObject&) {
                                          lamp.setPosition({0, 0, 900});
                                          return &lamp;
                                      }},
                      FarBranchChange{"ParentScaledUp",
                                      [](Engine&, GameObject&, GameObject& body, GameObject& lamp, GameObject&) {
                                          body.setLocalScale({1, 1, 1450});
                                          return &lamp;
                                      }},
                      FarBranchChange{"RootScaledUp",
                                      [](Engine&, GameObject& parked, GameObject&, GameObject& lamp, GameObject&) {
                                          parked.setLocalScale({580, 580, 580});
                                          return &lamp;
                                      }},
                      FarBranchChange{"RootTurnedWithALongArm",
                                      [](Engine& e, GameObject& parked, GameObject&, GameObject&, GameObject&) {
                                          GameObject& arm = e.createObject("arm", &parked);
                                          arm.setLocalPosition({0, 0, -2900});
                                          e.prepareWorldShift(1000.0f, 500.0f);
                                          parked.setLocalEulerAngles({0, 180, 30});
                                          return &arm;
                                      }},
                      FarBranchChange{"NewPartMadeInside",
                                      [](Engine& e, GameObject&, GameObject& body, GameObject&, GameObject&) {
                                          // Made where its parent is, with a part of its own placed inside.
                                          GameObject& late = e.createObject("late", &body);
                                          GameObject& tip = e.createObject("tip", &late);
                                          tip.setPosition({0, 0, 950});
                                          return &tip;
                                      }},
                      FarBranchChange{"NearObjectPutUnderTheFarRoot",
                                      [](Engine& e, GameObject& parked, GameObject&, GameObject&, GameObject&) {
                                          GameObject& rider = e.createObject("rider");
                                          rider.setLocalPosition({0, 0, 1100});
                                          rider.setParent(&parked);
                                          return &rider;
                                      }},
                      FarBranchChange{"FarPartPutUnderANearRoot",
                                      [](Engine&, GameObject&, GameObject&, GameObject& lamp, GameObject& car) {
                                          lamp.setParent(&car, false);
                                          lamp.setLocalPosition({0, 0, 0});
                                          return &car;
                                      }}),
    [](const ::testing::TestParamInfo<FarBranchChange>& info) { return std::string(info.param.name); });

std::vector<std::uint32_t> positionBits(const GameObject& o) {
    std::vector<std::uint32_t> out(3);
    std::memcpy(out.data(), &o.localPosition(), sizeof(Vec3));
    return out;
}

/// The shift done the plain way: every branch visited down to its topmost objects in the radius.
void shiftByVisitingEveryPart(Engine& e, Vec3 by, float centreZ, float radius) {
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        const Vec3 p = o.position();
        if (std::fabs(p.z - centreZ) <= radius) {
            o.setPosition(p + by);
            return;
        }
        for (GameObject* ch : o.children()) visit(*ch);
    };
    for (const auto& o : e.objects())
        if (!o->parent()) visit(*o);
}

// A random forest of nested, turned and scaled branches, near and far, changed between shifts
// (parts moved, scaled, turned, re-parented and added): every object ends bit for bit where a
// shift that visits every part puts it.
TEST(WorldShift, PassingOverFarBranchesMovesTheBitsAVisitOfEveryPartMoves) {
    Engine quick, plain;
    std::vector<GameObject*> q, p;
    Random r(41);
    auto make = [&](GameObject* qParent, GameObject* pParent) {
        const std::string name = "o" + std::to_string(q.size());
        q.push_back(&quick.createObject(name, qParent));
        p.push_back(&plain.createObject(name, pParent));
    };
    auto pick = [&] { return static_cast<std::size_t>(r.range(0, static_cast<int>(q.size()))); };
    for (int i = 0; i < 40; ++i) {
        const bool root = q.empty() || r.range(0, 4) == 0;
        const std::size_t at = root ? 0 : pick();
        make(root ? nullptr : q[at], root ? nullptr : p[at]);
    }
    for (int step = 0; step < 600; ++step) {
        const std::size_t i = pick();
        GameObject& a = *q[i];
        GameObject& b = *p[i];
        switch (r.range(0, 7)) {
            case 0: {
                const Vec3 at(r.range(-20.0f, 20.0f), 0.0f, r.range(-3000.0f, 3000.0f));
                a.setPosition(at);
                b.setPosition(at);
                break;
            }
            case 1: {
                const Vec3 at(r.range(-5.0f, 5.0f), r.range(-1.0f, 1.0f), r.range(-400.0f, 400.0f));
                a.setLocalPosition(at);
                b.setLocalPosition(at);
                break;
            }
            case 2: {
                const Vec3 s(r.range(0.2f, 3.0f), r.range(0.5f, 2.0f), r.range(-3.0f, 3.0f));
                a.setLocalScale(s);
                b.setLocalScale(s);
                break;
            }
            case 3: {
                const Vec3 deg(r.range(0.0f, 360.0f), r.range(0.0f, 360.0f), 0.0f);
                a.setLocalEulerAngles(deg);
                b.setLocalEulerAngles(deg);
                break;
            }
            case 4: {
                const std::size_t to = pick();
                bool inSubtree = false;
                for (const GameObject* x = q[to]; x; x = x->parent()) inSubtree = inSubtree || x == &a;
                const bool toRoot = r.range(0, 4) == 0;
                const bool keepWorld = r.range(0, 2) == 0;
                if (toRoot) {
                    a.setParent(nullptr, keepWorld);
                    b.setParent(nullptr, keepWorld);
                } else if (!inSubtree) {
                    a.setParent(q[to], keepWorld);
                    b.setParent(p[to], keepWorld);
                }
                break;
            }
            case 5:
                if (q.size() < 80) make(&a, &b);
                break;
            default: {
                const float centre = r.range(-1500.0f, 1500.0f);
                const float radius = r.range(100.0f, 900.0f);
                if (r.range(0, 2) == 0)
                    for (int k = r.range(1, 30); k > 0; --k) quick.prepareWorldShift(centre, radius);
                const Vec3 by(0.0f, 0.0f, -r.range(50.0f, 500.0f));
                quick.requestWorldShift(by, centre, radius);
                quick.frame(1.0f / 60.0f);
                shiftByVisitingEveryPart(plain, by, centre, radius);
                plain.frame(1.0f / 60.0f);
                for (std::size_t k = 0; k < q.size(); ++k)
                    ASSERT_EQ(positionBits(*q[k]), positionBits(*p[k])) << q[k]->name() << " after step " << step;
            }
        }
    }
}

TEST(EngineObjectsDeathTest, AnObjectNeverBecomesItsOwnAncestor) {
    Engine e;
    GameObject& a = e.createObject("a");
    GameObject& b = e.createObject("b", &a);
    GameObject& c = e.createObject("c", &b);
    auto old = log::setSink([](log::Level, std::string_view) {});
    // Debug builds stop at our own mistake; other builds refuse it and carry on.
#ifdef GTEST_HAS_DEATH_TEST
    EXPECT_DEBUG_DEATH(a.setParent(&c), "own ancestor");
    EXPECT_DEBUG_DEATH(b.setParent(&b), "own ancestor");
#elif defined(NDEBUG)
    a.setParent(&c);
    b.setParent(&b);
#else
    GTEST_SKIP() << "a death test needs fork (node runs one process)";
#endif
    log::setSink(std::move(old));
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(c.parent(), &b);
    c.setParent(&a);  // moving a descendant up is fine
    EXPECT_EQ(c.parent(), &a);
}

// Look-ups by name and tag are remembered between calls: after every kind of change the answer
// must still be the first live object in creation order that has the name or tag.
TEST(Lookups, RememberedAnswersFollowEveryChangeOfNamesTagsAndObjects) {
    Engine e;
    GameObject& first = e.createObject("car");
    first.setTag("player");
    GameObject& holder = e.createObject("holder");
    e.createObject("car", &holder).setTag("player");
    struct Step {
        const char* name;
        std::function<void(Engine&)> change;
    };
    const Step steps[] = {
        {"a later one of the same name", [](Engine& en) { en.createObject("car").setTag("player"); }},
        {"the first renamed away", [](Engine& en) { en.find("car")->setName("truck"); }},
        {"an earlier one renamed to it", [](Engine& en) { en.find("holder")->setName("car"); }},
        {"the first re-tagged away", [](Engine& en) { en.findWithTag("player")->setTag("ghost"); }},
        {"an earlier one re-tagged to it", [](Engine& en) { en.find("car")->setTag("player"); }},
        {"the first destroyed, with its child", [](Engine& en) { en.destroy(*en.find("car")); }},
        {"destroyed ones removed", [](Engine& en) { en.frame(1.0f / 60.0f); }},
        {"every one of them gone",
         [](Engine& en) {
             for (GameObject* o = en.find("car"); o; o = en.find("car")) en.destroy(*o);
             en.frame(1.0f / 60.0f);
         }},
        {"one made again", [](Engine& en) { en.createObject("car").setTag("player"); }},
    };
    auto firstLive = [&](auto has) -> GameObject* {
        for (const auto& o : e.objects())
            if (!o->destroyed() && has(*o)) return o.get();
        return nullptr;
    };
    for (const Step& step : steps) {
        // Asked before the change, so that an answer is remembered.
        (void)e.find("car");
        (void)e.findWithTag("player");
        step.change(e);
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(e.find("car"), firstLive([](const GameObject& o) { return o.name() == "car"; })) << step.name;
            EXPECT_EQ(e.findWithTag("player"), firstLive([](const GameObject& o) { return o.tag() == "player"; }))
                << step.name;
        }
    }
    EXPECT_NE(e.find("car"), nullptr);
}

TEST(Lookups, FindComponentWarnsOnlyWhenARequiredObjectOrItsComponentIsMissing) {
    Engine e;
    e.registerScene("race", [](Engine& en) {
        en.createObject("Receiver").addComponent<Receiver>();
        en.createObject("Empty").setTag("tagged");
    });
    ASSERT_TRUE(e.loadSceneNow("race"));
    std::vector<std::string> warnings;
    auto old = log::setSink([&](log::Level level, std::string_view t) {
        if (level == log::Level::Warning) warnings.emplace_back(t);
    });
    EXPECT_NE(e.findComponent<Receiver>("Receiver"), nullptr);
    EXPECT_EQ(e.findComponent<Receiver>("Nobody", Lookup::Optional), nullptr);
    EXPECT_EQ(e.findComponentWithTag<Receiver>("untagged", Lookup::Optional), nullptr);
    EXPECT_TRUE(warnings.empty());

    struct Case {
        Receiver* found;
        const char* names[3];  // what the warning must name
    };
    const Case cases[] = {
        {e.findComponent<Receiver>("Nobody"), {"\"Nobody\"", "Receiver", "\"race\""}},
        {e.findComponent<Receiver>("Empty"), {"\"Empty\"", "Receiver", "\"race\""}},
        {e.findComponentWithTag<Receiver>("tagged"), {"\"tagged\"", "Receiver", "\"race\""}},
    };
    log::setSink(std::move(old));
    ASSERT_EQ(warnings.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].found, nullptr);
        for (const char* name : cases[i].names) EXPECT_NE(warnings[i].find(name), std::string::npos) << warnings[i];
    }
}

TEST(Scenes, LoadReplacesTheSceneButKeepsSurvivors) {
    Engine e;
    e.registerScene("one", [](Engine& en) { en.createObject("only_in_one"); });
    e.registerScene("two", [](Engine& en) { en.createObject("only_in_two"); });
    ASSERT_TRUE(e.loadSceneNow("one"));
    GameObject& music = e.createObject("MenuMusic");
    e.createObject("note", &music);
    e.dontDestroyOnLoad(music);
    EXPECT_TRUE(e.loadScene("two"));
    EXPECT_NE(e.find("only_in_one"), nullptr);  // the load waits for the next frame
    e.frame(0.02f);
    EXPECT_EQ(e.sceneName(), "two");
    EXPECT_EQ(e.find("only_in_one"), nullptr);
    EXPECT_NE(e.find("only_in_two"), nullptr);
    EXPECT_NE(e.find("MenuMusic"), nullptr);
    EXPECT_NE(e.find("note"), nullptr);
    auto old = log::setSink([](log::Level, std::string_view) {});
    EXPECT_FALSE(e.loadScene("nowhere"));
    log::setSink(std::move(old));
    e.frame(0.02f);
    EXPECT_EQ(e.sceneName(), "two");
}

}  // namespace
}  // namespace rl
