#include "platform/GameObject.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace rl {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    engine_->registerComponent(ref);
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
    const bool now = activeSelf_ && parentActive;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        engine_->objectActiveChanged(*this);
    }
    for (GameObject* ch : children_) ch->refreshActive(activeInHierarchy_);
}

void GameObject::setParent(GameObject* p, bool keepWorld) {
    if (p == parent_) return;
    // Our own mistake, never outside input: loud in debug builds, refused (and logged) otherwise.
    for (const GameObject* a = p; a; a = a->parent_) {
        if (a == this) {
            assert(false && "setParent would make an object its own ancestor");
            log::warn("\"{}\" cannot become a child of its own descendant \"{}\"; left where it is", name_, p->name_);
            return;
        }
    }
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    if (parent_) {
        unlistFresh();
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    if (!parent_ != !p) engine_->rootChanged(*this, !p);
    if (parent_) parent_->dropReach();
    parent_ = p;
    if (p) {
        p->children_.push_back(this);
        p->dropReach();
    }
    markSubtreeDirty();
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        const Vec3 ps = p ? p->lossyScale() : Vec3(1.0f);
        setLocalScale(
            Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    refreshActive(p ? p->activeInHierarchy_ : true);
}

GameObject* GameObject::findChild(std::string_view n) const {
    for (GameObject* ch : children_)
        if (!ch->destroyed_ && ch->name_ == n) return ch;
    return nullptr;
}

GameObject* GameObject::findDescendant(std::string_view n) const {
    if (GameObject* direct = findChild(n)) return direct;
    for (GameObject* ch : children_)
        if (GameObject* d = ch->findDescendant(n)) return d;
    return nullptr;
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

void GameObject::markSubtreeDirty() {
    dirty_ = true;
    rotationDirty_ = true;
    inverseDirty_ = true;
    for (GameObject* ch : freshChildren_) {
        ch->listedFresh_ = false;
        ch->markDirty();
    }
    freshChildren_.clear();
}

void GameObject::markSubtreeMoved() {
    moved_ = true;
    inverseDirty_ = true;
    for (GameObject* ch : freshChildren_) ch->markMoved();
}

void GameObject::dropReachUp() {
    for (GameObject* a = this; a && a->reach_ >= 0.0f; a = a->parent_) a->reach_ = -1.0f;
}

float GameObject::reachWithin(float limit) const {
    if (reach_ >= 0.0f) return reach_ <= limit ? reach_ : -1.0f;
    float reach = 0.0f;
    for (const GameObject* ch : children_) {
        const float offset = glm::length(ch->localPosition_);
        if (!(offset <= limit)) return -1.0f;  // NaN included
        const Vec3 s = glm::abs(ch->localScale_);
        const float scale = std::max({s.x, s.y, s.z});
        // A child scaled to nothing folds its branch onto its origin; its reach is still worked
        // out, so that a known reach always has known sub-branches.
        const float sub =
            ch->reachWithin(scale > 0.0f ? (limit - offset) / scale : std::numeric_limits<float>::infinity());
        if (sub < 0.0f) return -1.0f;
        const float outer = offset + scale * sub;
        if (!(outer <= limit)) return -1.0f;
        reach = std::max(reach, outer);
    }
    reach_ = reach;
    return reach;
}

float GameObject::scaleBound() const {
    float bound = 1.0f;
    for (const GameObject* a = this; a; a = a->parent_) {
        const Vec3 s = glm::abs(a->localScale_);
        bound *= std::max({s.x, s.y, s.z});
    }
    return bound;
}

// Out of line: the refreshes that call it stay small.
[[gnu::noinline]] void GameObject::listFresh() const {
    listedFresh_ = true;
    parent_->freshChildren_.push_back(const_cast<GameObject*>(this));
}

void GameObject::unlistFresh() {
    if (!listedFresh_) return;
    listedFresh_ = false;
    std::erase(parent_->freshChildren_, this);
}

// Inlined into worldMatrix(), its only caller.
[[gnu::always_inline]] inline void GameObject::refreshWorld() const {
    if (!dirty_) {
        // Moved only: the rotation and scale columns of this matrix and the parent's are as they
        // were, the product's last column is the one to work out.
        world_[3] = parent_ ? mulColumn(parent_->worldMatrix(), local_[3]) : local_[3];
        moved_ = false;
        return;  // listed already: its matrix was worked out in full since the last turn
    }
    // Rotation and scale columns, then the position: the product translate * rotate * scale
    // written out. Kept while the local values stay: a child that only follows its parent
    // (most parts of a moving car) costs one product.
    if (localDirty_) {
        const glm::mat3 r = glm::mat3_cast(localRotation_);
        local_[0] = glm::vec4(r[0] * localScale_.x, 0.0f);
        local_[1] = glm::vec4(r[1] * localScale_.y, 0.0f);
        local_[2] = glm::vec4(r[2] * localScale_.z, 0.0f);
        local_[3] = glm::vec4(localPosition_, 1.0f);
        localDirty_ = false;
    }
    if (parent_)
        world_ = mul(parent_->worldMatrix(), local_);
    else
        world_ = local_;
    dirty_ = false;
    moved_ = false;
    noteFresh();
    // Skips 0 when it wraps: a volume's "none yet".
    if (++basisRevision_ == 0) basisRevision_ = 1;
}

void GameObject::refreshRotation() const {
    if (parent_) {
        if (parent_->rotationDirty_) parent_->refreshRotation();
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    rotationDirty_ = false;
    noteFresh();
}

const Mat4& GameObject::worldMatrix() const {
    if (dirty_ || moved_) refreshWorld();
    return world_;
}

Vec3 GameObject::positionUnderParent() const {
    // The parent's matrix times the point: the world matrix's translation adds the same terms in
    // another order and may differ in the last bit.
    return transformPoint(parent_->worldMatrix(), localPosition_);
}

void GameObject::setPosition(Vec3 w) {
    if (!parent_) {
        setLocalPosition(w);
        return;
    }
    const GameObject& p = *parent_;
    if (p.inverseDirty_) {
        p.worldInverse_ = glm::inverse(p.worldMatrix());
        p.inverseDirty_ = false;
    }
    setLocalPosition(transformPoint(p.worldInverse_, w));
}

Quat GameObject::rotation() const {
    if (rotationDirty_) refreshRotation();
    return worldRotation_;
}

void GameObject::setRotation(Quat w) {
    setLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * w) : w);
}

Vec3 GameObject::lossyScale() const {
    if (rotationDirty_) refreshRotation();
    return worldScale_;
}

bool GameObject::sendMessage(std::string_view message, const MessageArg& arg) {
    bool handled = false;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (const MessageTable* t = c->messages()) handled = t->dispatch(*c, message, arg) || handled;
    }
    if (!handled) log::warn("SendMessage {} has no receiver on object \"{}\"", message, name_);
    return handled;
}

}  // namespace rl
