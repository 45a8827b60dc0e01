#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rl {

class GameObject;

/// A box that reports contacts with other trigger volumes: start once, stay every physics step
/// after that, end once when they part (or when either volume is disabled or destroyed).
/// Contacts are told to the components of the volume's object, or of `reportTo` when set
/// (the way a body collects the contacts of its child volumes). Volumes in one object tree (the
/// parts of one car) never touch each other.
class TriggerVolume final : public Component {
public:
    /// Box centre in the object's local space.
    Vec3 center{0.0f};
    /// Full box size in the object's local space (scaled by the object's world scale).
    Vec3 size{1.0f};
    /// Object whose components hear this volume's contacts; nullptr: this volume's own object.
    GameObject* reportTo = nullptr;

    /// World-space box (the rotated box's bounds).
    Aabb worldBounds() const;
    /// The object that hears this volume's contacts.
    GameObject& listener() const;
    std::uint32_t id() const { return id_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class TriggerWorld;
    /// worldBounds(), inlined into the physics step.
    Aabb boundsNow() const;
    std::uint32_t id_ = 0;
    // The rotation and scale part of the last bounds, with what it was worked out from: a volume
    // on a car that only drives on costs an addition a step.
    mutable BoundsBasis basis_{};
    mutable Vec3 basisCenter_{0.0f};
    mutable Vec3 basisSize_{0.0f};
    mutable std::uint32_t basisRevision_ = 0;  // of the object's world basis; 0: none yet
};

}  // namespace rl
