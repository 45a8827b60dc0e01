#include "platform/GameObject.h"

#include <algorithm>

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
    if (p == parent_ || p == this) return;
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        const Vec3 ps = p ? p->lossyScale() : Vec3(1.0f);
        localScale = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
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

Mat4 GameObject::worldMatrix() const {
    Mat4 local = glm::translate(Mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                 glm::scale(Mat4(1.0f), localScale);
    return parent_ ? parent_->worldMatrix() * local : local;
}

Vec3 GameObject::position() const {
    if (!parent_) return localPosition;
    return Vec3(parent_->worldMatrix() * glm::vec4(localPosition, 1.0f));
}

void GameObject::setPosition(Vec3 w) {
    if (!parent_) {
        localPosition = w;
        return;
    }
    localPosition = Vec3(glm::inverse(parent_->worldMatrix()) * glm::vec4(w, 1.0f));
}

Quat GameObject::rotation() const { return parent_ ? parent_->rotation() * localRotation : localRotation; }

void GameObject::setRotation(Quat w) {
    localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * w) : w;
}

Vec3 GameObject::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale : localScale; }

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
