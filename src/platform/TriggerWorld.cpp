#include "platform/TriggerWorld.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/TriggerVolume.h"

namespace rl {

[[gnu::always_inline]] inline Aabb TriggerVolume::boundsNow() const {
    const GameObject& o = gameObject();
    const Mat4& m = o.worldMatrix();
    // Compared bit for bit: a signed zero may round a corner differently.
    if (basisRevision_ != o.worldBasisRevision() || std::memcmp(&basisCenter_, &center, sizeof center) != 0 ||
        std::memcmp(&basisSize_, &size, sizeof size) != 0) {
        const Vec3 h = size * 0.5f;
        basis_ = boundsBasis(m, center + -h, center + h);
        basisRevision_ = o.worldBasisRevision();
        basisCenter_ = center;
        basisSize_ = size;
    }
    return placeBounds(basis_, m[3]);
}

Aabb TriggerVolume::worldBounds() const { return boundsNow(); }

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
    // The step's lists keep as much room as the volume list has had: they grow with it (while a
    // scene is set up), not in the step that first has that many volumes awake on the road.
    if (scratch_.capacity() < volumes_.capacity()) {
        const std::size_t room = volumes_.capacity();
        scratch_.reserve(room);
        for (auto* pairs : {&contacts_, &current_, &previous_, &ended_}) pairs->reserve(room);
    }
}

TriggerVolume* TriggerWorld::byId(std::uint32_t id) const {
    for (TriggerVolume* v : volumes_)
        if (v->id_ == id) return v;
    return nullptr;
}

bool TriggerWorld::hasContact(std::uint64_t k) const {
    return std::binary_search(contacts_.begin(), contacts_.end(), k);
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
        contacts_.erase(std::lower_bound(contacts_.begin(), contacts_.end(), k));
        const std::uint32_t a = static_cast<std::uint32_t>(k >> 32), b = static_cast<std::uint32_t>(k);
        TriggerVolume* other = byId(a == v.id_ ? b : a);
        if (!other) continue;
        tell(*other, v, Phase::Exit);
        tell(v, *other, Phase::Exit);
    }
}

void TriggerWorld::step() {
    const std::size_t count = volumes_.size();
    scratch_.resize(count);
    Item* items = scratch_.data();
    for (std::size_t i = 0; i < count; ++i) items[i] = {volumes_[i], volumes_[i]->boundsNow()};
    // The volumes are kept in the order of the last step, and the cars move little in one: an
    // insertion sort of the nearly sorted list is linear. Which of
    // two equal starts comes first does not change the pairs found.
    bool reordered = false;
    for (std::size_t i = 1; i < count; ++i) {
        if (!(items[i].box.min.z < items[i - 1].box.min.z)) continue;
        const Item item = items[i];
        std::size_t j = i;
        for (; j > 0 && item.box.min.z < items[j - 1].box.min.z; --j) items[j] = items[j - 1];
        items[j] = item;
        reordered = true;
    }
    if (reordered)  // the next step starts sorted
        for (std::size_t i = 0; i < count; ++i) volumes_[i] = items[i].volume;
    current_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const Aabb a = items[i].box;
        for (std::size_t j = i + 1; j < count && items[j].box.min.z <= a.max.z; ++j) {
            if (!a.overlaps(items[j].box)) continue;
            // Two volumes of one object tree (parts of the same car) do not touch each other.
            if (&items[i].volume->gameObject().root() == &items[j].volume->gameObject().root()) continue;
            current_.push_back(key(items[i].volume->id_, items[j].volume->id_));
        }
    }
    std::sort(current_.begin(), current_.end());
    previous_.swap(contacts_);
    contacts_.assign(current_.begin(), current_.end());
    ended_.clear();
    std::set_difference(previous_.begin(), previous_.end(), current_.begin(), current_.end(),
                        std::back_inserter(ended_));

    // Start and stay, in key order. Handlers may end contacts (disabling a volume), so each pair
    // is looked up again before it is told.
    for (std::uint64_t k : current_) {
        if (!hasContact(k)) continue;  // ended by a handler meanwhile
        TriggerVolume* a = byId(static_cast<std::uint32_t>(k >> 32));
        TriggerVolume* b = byId(static_cast<std::uint32_t>(k));
        if (!a || !b) continue;
        const Phase p = std::binary_search(previous_.begin(), previous_.end(), k) ? Phase::Stay : Phase::Enter;
        tell(*a, *b, p);
        if (hasContact(k) && byId(static_cast<std::uint32_t>(k)) && byId(static_cast<std::uint32_t>(k >> 32)))
            tell(*b, *a, p);
    }
    for (std::uint64_t k : ended_) {
        TriggerVolume* a = byId(static_cast<std::uint32_t>(k >> 32));
        TriggerVolume* b = byId(static_cast<std::uint32_t>(k));
        if (!a || !b) continue;
        tell(*a, *b, Phase::Exit);
        tell(*b, *a, Phase::Exit);
    }
}

}  // namespace rl
