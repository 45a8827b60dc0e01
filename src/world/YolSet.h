#pragma once
#include <vector>

#include "platform/Component.h"

namespace rl {

class GameObject;

/// One road set: its road pieces in driving order. The pieces are objects of the race scene,
/// moved by the road manager (YolManager2); they live as long as the scene.
class YolSet : public Component {
public:
    /// The road pieces, in driving order (not owned) (yol parçaları: road pieces).
    std::vector<GameObject*> yolParcalari;

    const std::vector<GameObject*>& getYolParcalari() const { return yolParcalari; }
};

}  // namespace rl
