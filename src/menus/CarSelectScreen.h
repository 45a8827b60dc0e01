#pragma once
#include "platform/Component.h"

namespace rl {

/// A plain garage screen (scene "carselect_new", object kObjectName) with Back to the main menu
/// and Play into the selected race, both through the loader; the back key does what Back does.
class CarSelectScreen : public Component {
  public:
    static constexpr const char* kObjectName = "CarSelectScreen";
    static constexpr const char* kBackPressed = "backPressed";
    static constexpr const char* kPlayPressed = "playPressed";

    CarSelectScreen() : Component(kFrameTick) {}
    const MessageTable* messages() const override;

    void backPressed();
    void playPressed();

  protected:
    void update(float dt) override;
};

}  // namespace rl
