// Component look-ups by class (final classes are told by a type key, others by a cast) and the
// contacts of trigger volumes, which reach only the classes that declare a trigger hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Light.h"
#include "platform/ParticleSystem.h"
#include "platform/TriggerVolume.h"

namespace rl {
namespace {

class Plain : public Component {};
class Open : public Component {};
class OpenChild final : public Open {};
// Nothing can derive from a final class, so comparing the exact type is enough to find it, and no
// cast is needed.
class Sealed final : public Component {};

/// The first component of `o` a cast finds, as the look-ups did with casts only.
template <class T>
T* firstByCast(const GameObject& o) {
    // Components are tried in the order they were added, so the earliest match wins.
    for (const auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void allByCast(const GameObject& o, std::vector<T*>& out) {
    // An object's own matches come before those of its children, each child's branch being
    // finished before the next. The comparison with the look-up depends on this order.
    for (const auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const GameObject* ch : o.children()) allByCast(*ch, out);
}

template <class T>
void expectSameAsCast(const GameObject& root, const char* name) {
    SCOPED_TRACE(name);
    // Pointers are compared, not just whether something was found, so returning a later match of
    // the same class fails.
    EXPECT_EQ(root.getComponent<T>(), firstByCast<T>(root));
    for (const GameObject* ch : root.children()) EXPECT_EQ(ch->getComponent<T>(), firstByCast<T>(*ch));
    std::vector<T*> got, want;
    root.getComponentsInChildren(got);
    allByCast(root, want);
    EXPECT_EQ(got, want);
    // The single look-up must agree with the front of the full list, or be null when the list is
    // empty.
    EXPECT_EQ(root.getComponentInChildren<T>(), want.empty() ? nullptr : want.front());
}

TEST(ComponentLookup, EveryClassIsFoundAsACastFindsIt) {
    Engine e;
    GameObject& root = e.createObject("root");
    root.addComponent<Plain>();
    root.addComponent<OpenChild>();
    root.addComponent<Light>();
    GameObject& a = e.createObject("a", &root);
    a.addComponent<Sealed>();
    a.addComponent<Open>();
    a.addComponent<ParticleSystem>();
    // A second Sealed on the same object: the single look-up must return the first, and the list
    // must hold both.
    a.addComponent<Sealed>();
    GameObject& b = e.createObject("b", &root);
    b.addComponent<Light>();
    b.addComponent<OpenChild>();
    b.addComponent<TriggerVolume>();
    GameObject& c = e.createObject("c", &a);
    c.addComponent<Plain>();
    c.addComponent<Sealed>();
    e.frame(0.02f);

    // A final class, an open one with a final child class, the child itself, and engine classes.
    auto all = [&](const char* when) {
        // Run both before and after an object is destroyed, since the answers must follow the
        // tree. Camera is on no object and covers the empty answer.
        SCOPED_TRACE(when);
        expectSameAsCast<Plain>(root, "Plain");
        expectSameAsCast<Open>(root, "Open");
        expectSameAsCast<OpenChild>(root, "OpenChild");
        expectSameAsCast<Sealed>(root, "Sealed");
        expectSameAsCast<Light>(root, "Light");
        expectSameAsCast<ParticleSystem>(root, "ParticleSystem");
        expectSameAsCast<TriggerVolume>(root, "TriggerVolume");
        expectSameAsCast<Camera>(root, "Camera (none)");
    };
    all("as made");
    // Index 1, because a Sealed was added before it and must be passed over.
    EXPECT_EQ(a.getComponent<Open>(), a.components()[1].get());
    EXPECT_EQ(root.getComponent<Open>(), root.components()[1].get());  // the child class counts
    EXPECT_EQ(a.getComponent<Sealed>(), a.components()[0].get());

    e.destroy(b);
    e.frame(0.02f);
    // The destroyed object leaves at the end of the frame, taking its components along. From here
    // on, the reference b must not be used.
    ASSERT_EQ(root.children().size(), 1u);
    all("after an object went");
}

class HearsEnter : public Component {
public:
    int enters = 0;
    void onTriggerEnter(TriggerVolume&) override { ++enters; }
};
// Declares no hook itself; the inherited one must count as well.
class InheritsEnter final : public HearsEnter {};
class HearsExitOnly : public Component {
public:
    int exits = 0;

protected:
    // Protected here and private in the next class: a hook has to be noticed whatever its access,
    // although outside code could not name it.
    void onTriggerExit(TriggerVolume&) override { ++exits; }
};
class HearsStayPrivately : public Component {
public:
    int stays = 0;

private:
    void onTriggerStay(TriggerVolume&) override { ++stays; }
};

TEST(ComponentLookup, ContactsReachEveryClassThatDeclaresATriggerHook) {
    Engine e;
    GameObject& a = e.createObject("a");
    // Boxes of size 2 reach 1 from their centres, so two of them on the z axis touch when less
    // than 2 apart: not at 10, but at 1.5.
    a.addComponent<TriggerVolume>().size = {2, 2, 2};
    a.addComponent<Plain>();
    HearsEnter& enter = a.addComponent<HearsEnter>();
    a.addComponent<Light>();
    InheritsEnter& inherited = a.addComponent<InheritsEnter>();
    HearsExitOnly& exit = a.addComponent<HearsExitOnly>();
    HearsStayPrivately& stay = a.addComponent<HearsStayPrivately>();
    GameObject& b = e.createObject("b");
    b.addComponent<TriggerVolume>().size = {2, 2, 2};
    b.setLocalPosition({0, 0, 10});
    e.frame(0.02f);
    b.setLocalPosition({0, 0, 1.5f});
    // Each 0.02 s frame makes one fixed step. The first of the four reports the enter and the
    // other three report stays.
    for (int i = 0; i < 4; ++i) e.frame(0.02f);
    b.setLocalPosition({0, 0, 10});
    e.frame(0.02f);
    // One more frame apart, to show that the exit is not reported a second time.
    e.frame(0.02f);
    EXPECT_EQ(enter.enters, 1);
    EXPECT_EQ(inherited.enters, 1);
    // Three, not four: the frame that reports the enter does not also report a stay.
    EXPECT_EQ(stay.stays, 3);
    EXPECT_EQ(exit.exits, 1);
}

}  // namespace
}  // namespace rl
