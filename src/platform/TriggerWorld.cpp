#include "platform/TriggerWorld.h"

#include <algorithm>
#include <limits>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/TriggerVolume.h"

namespace rl {

Aabb TriggerVolume::worldBounds() const {
    const Mat4 m = gameObject().worldMatrix();
    const Vec3 h = size * 0.5f;
    Aabb out{Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
    for (int i = 0; i < 8; ++i) {
        const Vec3 c = center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        const Vec3 w = Vec3(m * glm::vec4(c, 1.0f));
        out.min = glm::min(out.min, w);
        out.max = glm::max(out.max, w);
    }
    return out;
}

GameObject& TriggerVolume::listener() const { return reportTo ? *reportTo : gameObject(); }

void TriggerVolume::onEnable() { engine().triggers().add(*this); }
void TriggerVolume::onDisable() { engine().triggers().remove(*this); }

namespace {
enum class Phase { Enter, Stay, Exit };

void tell(TriggerVolume& self, TriggerVolume& other, Phase phase) {
    GameObject& who = self.listener();
    if (who.destroyed() || !who.activeInHierarchy()) return;
    // Index loop: a handler may add components.
    auto& comps = who.components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        Engine::deliverTrigger(*c, other, static_cast<int>(phase));
    }
}
}  // namespace

void TriggerWorld::add(TriggerVolume& v) {
    if (v.id_ == 0) v.id_ = nextId_++;
    if (std::find(volumes_.begin(), volumes_.end(), &v) == volumes_.end()) volumes_.push_back(&v);
}

TriggerVolume* TriggerWorld::byId(std::uint32_t id) const {
    for (TriggerVolume* v : volumes_)
        if (v->id_ == id) return v;
    return nullptr;
}

void TriggerWorld::remove(TriggerVolume& v) {
    auto it = std::find(volumes_.begin(), volumes_.end(), &v);
    if (it == volumes_.end()) return;
    volumes_.erase(it);
    // End this volume's open contacts.
    std::vector<std::uint64_t> gone;
    for (std::uint64_t k : contacts_)
        if (static_cast<std::uint32_t>(k >> 32) == v.id_ || static_cast<std::uint32_t>(k) == v.id_) gone.push_back(k);
    for (std::uint64_t k : gone) {
        contacts_.erase(k);
        const std::uint32_t a = static_cast<std::uint32_t>(k >> 32), b = static_cast<std::uint32_t>(k);
        TriggerVolume* other = byId(a == v.id_ ? b : a);
        if (!other) continue;
        tell(*other, v, Phase::Exit);
        tell(v, *other, Phase::Exit);
    }
}

void TriggerWorld::step() {
    scratch_.clear();
    for (TriggerVolume* v : volumes_) scratch_.push_back({v, v->worldBounds()});
    std::sort(scratch_.begin(), scratch_.end(), [](const Item& a, const Item& b) { return a.box.min.z < b.box.min.z; });
    current_.clear();
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        for (std::size_t j = i + 1; j < scratch_.size() && scratch_[j].box.min.z <= scratch_[i].box.max.z; ++j) {
            if (!scratch_[i].box.overlaps(scratch_[j].box)) continue;
            // Two volumes of one listener (parts of the same car) do not touch each other.
            if (&scratch_[i].volume->listener() == &scratch_[j].volume->listener()) continue;
            current_.insert(key(scratch_[i].volume->id_, scratch_[j].volume->id_));
        }
    }
    // Report in a stable order: sorted keys.
    std::vector<std::uint64_t> now(current_.begin(), current_.end());
    std::sort(now.begin(), now.end());
    ended_.clear();
    for (std::uint64_t k : contacts_)
        if (!current_.count(k)) ended_.push_back(k);
    std::sort(ended_.begin(), ended_.end());

    for (std::uint64_t k : now) {
        const bool isNew = !contacts_.count(k);
        contacts_.insert(k);
        TriggerVolume* a = byId(static_cast<std::uint32_t>(k >> 32));
        TriggerVolume* b = byId(static_cast<std::uint32_t>(k));
        if (!a || !b) continue;
        const Phase p = isNew ? Phase::Enter : Phase::Stay;
        tell(*a, *b, p);
        // A handler may have removed b (or a): check before telling the other side.
        if (byId(static_cast<std::uint32_t>(k)) && byId(static_cast<std::uint32_t>(k >> 32))) tell(*b, *a, p);
    }
    for (std::uint64_t k : ended_) {
        if (!contacts_.erase(k)) continue;
        TriggerVolume* a = byId(static_cast<std::uint32_t>(k >> 32));
        TriggerVolume* b = byId(static_cast<std::uint32_t>(k));
        if (!a || !b) continue;
        tell(*a, *b, Phase::Exit);
        tell(*b, *a, Phase::Exit);
    }
}

}  // namespace rl
