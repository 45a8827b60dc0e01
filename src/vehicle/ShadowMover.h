#pragma once
#include "platform/Component.h"

namespace rl {

class GameObject;

/// Keeps a shadow (or a light pool) under a point of a leaning body without leaning itself:
/// every frame it takes the point's world x and z and its yaw and roll, and keeps its own pitch.
/// Only the picture shows it.
class ShadowMover : public Component {
public:
    ShadowMover() : Component(kFrameTick | kPictureOnly) {}

    /// The point followed; not owned, must outlive this component or be replaced. nullptr: stand still.
    GameObject* dummyToFollow = nullptr;

    /// Chooses the point to follow (nullptr stops following).
    virtual void setDummy(GameObject* dummy) { dummyToFollow = dummy; }
    /// The world pitch (Euler x, degrees) kept from start-up.
    float firstRotX() const { return firstRotX_; }

protected:
    void start() override;
    void update(float dt) override;

private:
    float firstRotX_ = 0.0f;
};

}  // namespace rl
