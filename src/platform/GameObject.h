#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Messages.h"

namespace rl {

class Engine;

/// A named, tagged node of the scene with a transform, children and components.
/// Objects are owned by the engine; pointers to them stay valid until they are destroyed
/// (Engine::destroy takes effect at the end of the frame).
class GameObject {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return *engine_; }

    const std::string& name() const { return name_; }
    void setName(std::string n);
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool compareTag(std::string_view t) const { return tag_ == t; }

    /// Own active flag; the object acts only when it and all its ancestors are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    /// Re-parents; with keepWorld the world position, rotation and scale stay as they were. The
    /// new parent must not be this object or one of its descendants (asserted; refused in release).
    void setParent(GameObject* newParent, bool keepWorld = true);
    /// Direct child by name, or nullptr.
    GameObject* findChild(std::string_view childName) const;
    /// Any descendant by name (depth first, children before grandchildren of later children).
    GameObject* findDescendant(std::string_view descendantName) const;
    /// The topmost ancestor (itself when it has no parent).
    GameObject& root();

    // Transform. Local values are relative to the parent; world values are derived and cached:
    // every setter marks this object and its descendants, and the world matrix, rotation and
    // scale of a marked object are worked out again on the next read (parents first), each on
    // its own: reading a rotation costs no matrix. A move marks less than a turn: the world
    // rotation, scale and the matrix's rotation and scale columns of the subtree stay, and only
    // the translation column is worked out again.

    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        local_[3] = glm::vec4(p, 1.0f);  // a move keeps the rotation and scale columns
        markMoved();
        if (parent_) parent_->dropReach();
    }
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(Quat r) {
        localRotation_ = r;
        localDirty_ = true;
        markDirty();
    }
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        localDirty_ = true;
        markDirty();
        if (parent_) parent_->dropReach();
    }

    /// World position (worldMatrix()'s translation, up to rounding).
    Vec3 position() const { return parent_ ? positionUnderParent() : localPosition_; }
    /// How far a root object moved in the last fixed step (zero unless the engine tracks it, see
    /// Engine::trackStepMotion, and for objects under a parent).
    Vec3 stepMotion() const { return stepMotion_; }
    void setPosition(Vec3 world);
    /// World rotation (the product of the rotations up the chain).
    Quat rotation() const;
    void setRotation(Quat world);
    /// World Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(Vec3 deg) { setRotation(quatFromEuler(deg)); }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(Vec3 deg) { setLocalRotation(quatFromEuler(deg)); }
    /// World scale as the product of the local scales up the chain (ignores rotation's shear).
    Vec3 lossyScale() const;
    /// Local-to-world matrix; the reference stays valid until the next change of this object or an ancestor.
    const Mat4& worldMatrix() const;
    /// Changes whenever worldMatrix()'s rotation and scale columns are worked out again (read it
    /// after worldMatrix()); a move alone keeps it. Never 0.
    std::uint32_t worldBasisRevision() const { return basisRevision_; }
    /// Moves by a world-space offset.
    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    /// Rotates about its own axes by Euler angles in degrees.
    void rotateLocal(Vec3 deg) { setLocalRotation(localRotation_ * quatFromEuler(deg)); }

    /// Creates a component; see Component for when awake() runs.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        owned->hearsWorldShift_ = Component::hearsWorldShift<T>();
        owned->typeKey_ = &Component::kTypeKey<T>;
        owned->hearsTriggers_ = Component::hearsTriggers<T>();
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    /// `c` as a T, or nullptr. A final class is told by its type key (one compare, no cast).
    template <class T>
    static T* componentAs(Component* c) {
        if constexpr (std::is_final_v<T>)
            return c->typeKey_ == &Component::kTypeKey<T> ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = componentAs<T>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    /// This object's component or the first found among its descendants.
    template <class T>
    T* getComponentInChildren() const {
        if (T* t = getComponent<T>()) return t;
        for (GameObject* ch : children_)
            if (T* t = ch->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = componentAs<T>(c.get()); t && !c->destroyed_) out.push_back(t);
        for (GameObject* ch : children_) ch->getComponentsInChildren(out);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Calls the operation `message` on every component of this object that answers it.
    /// Returns false (and logs) when none does.
    bool sendMessage(std::string_view message, const MessageArg& arg = {});

    bool destroyed() const { return destroyed_; }
    /// Resource path of the template this object was made from (empty for others); used by clone.
    std::string templatePath;
    bool persistent() const { return persistent_; }

private:
    friend class Engine;
    void attach(std::unique_ptr<Component> c);
    void refreshActive(bool parentActive);
    /// Marks the cached world values of this object and its subtree as stale.
    void markDirty() {
        if (!dirty_ || !rotationDirty_) markSubtreeDirty();
    }
    void markSubtreeDirty();
    /// Marks the translation column of the world matrices of this object and its subtree as stale.
    void markMoved() {
        if (!dirty_ && !moved_) markSubtreeMoved();
    }
    void markSubtreeMoved();
    /// The reach: how far from this object's origin any of its descendants may lie, in its own
    /// units before its own scale (the world distance is at most that times the scales up the
    /// chain; turns change no distance). Worked out on demand and kept until a descendant moves or
    /// is scaled, or the tree changes: a world shift passes over far branches (parked cars) by
    /// it without visiting their parts. A branch whose reach is known has all its sub-branches'
    /// known too, so dropping stops at the first object whose reach is not.
    void dropReach() {
        if (reach_ >= 0.0f) dropReachUp();
    }
    void dropReachUp();
    /// The reach if it is at most `limit`, else a negative number (then it may stay unknown: the
    /// walk stops at the first part farther out).
    float reachWithin(float limit) const;
    /// The product of the largest absolute local scale of this object and its ancestors: no
    /// descendant lies farther from this object in the world than this times its reach.
    float scaleBound() const;
    /// Lists this object with its parent as one whose cached values are fresh (once until the
    /// parent marks it again).
    void noteFresh() const {
        if (parent_ && !listedFresh_) listFresh();
    }
    void listFresh() const;
    /// Takes this object out of its parent's list of fresh children (it leaves that parent).
    void unlistFresh();
    /// Works out the cached world matrix (and those of stale ancestors).
    void refreshWorld() const;
    /// Works out the cached world rotation and scale (and those of stale ancestors).
    void refreshRotation() const;
    Vec3 positionUnderParent() const;

    Vec3 localPosition_{0.0f};
    Vec3 stepMotion_{0.0f};
    Quat localRotation_ = identityQuat();
    Vec3 localScale_{1.0f};
    // Cached world values. A stale object's descendants are all stale too (for each of the
    // flags, a moved_ one's descendants moved_ or dirty_), so marking stops at an object whose
    // values all are.
    mutable Mat4 local_{1.0f};  // from the local values, while !localDirty_
    mutable Mat4 world_{1.0f};
    mutable Mat4 worldInverse_{1.0f};
    mutable Quat worldRotation_ = identityQuat();
    mutable Vec3 worldScale_{1.0f};
    mutable bool dirty_ = true;   // world_
    mutable bool moved_ = false;  // world_[3] only (the other columns are still right)
    mutable std::uint32_t basisRevision_ = 1;
    mutable bool rotationDirty_ = true;  // worldRotation_ and worldScale_
    mutable bool localDirty_ = true;
    mutable bool inverseDirty_ = true;
    mutable float reach_ = -1.0f;  // negative (or NaN): not known
    // The children that worked out a cached value (a full matrix, or a rotation) since this object
    // last turned: the others are stale through and through (each of their flags set), so a mark
    // passes them over instead of visiting every part of a car each time it moves. A move leaves
    // its children listed (their rotations may still be fresh); a turn marks them all and empties
    // the list.
    mutable std::vector<GameObject*> freshChildren_;
    mutable bool listedFresh_ = false;  // in parent_->freshChildren_

    Engine* engine_;
    std::string name_;
    std::string tag_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool persistent_ = false;
};

/// Turns on or off an object that may be missing (a layout can leave it out).
inline void show(GameObject* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace rl
