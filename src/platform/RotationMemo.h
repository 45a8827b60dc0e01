#pragma once
#include <cstring>

#include "platform/Math.h"

namespace rl {

/// quatFromEuler that keeps its last answer: a rotation that holds still from one frame to the
/// next (a car at a steady speed, driving straight) costs a comparison instead of six sines. The
/// angles are compared bit for bit, so the answer is always the one quatFromEuler gives.
class EulerToQuatMemo {
public:
    Quat operator()(Vec3 degrees) {
        if (!made_ || std::memcmp(&degrees, &degrees_, sizeof degrees) != 0) {
            made_ = true;
            degrees_ = degrees;
            quat_ = quatFromEuler(degrees);
        }
        return quat_;
    }

private:
    Vec3 degrees_{0.0f};
    Quat quat_ = identityQuat();
    bool made_ = false;
};

/// eulerFromQuat that keeps its last answer, as EulerToQuatMemo.
class QuatToEulerMemo {
public:
    Vec3 operator()(const Quat& q) {
        if (!made_ || std::memcmp(&q, &quat_, sizeof q) != 0) {
            made_ = true;
            quat_ = q;
            degrees_ = eulerFromQuat(q);
        }
        return degrees_;
    }

private:
    Quat quat_ = identityQuat();
    Vec3 degrees_{0.0f};
    bool made_ = false;
};

}  // namespace rl
