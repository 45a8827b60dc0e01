#include "content/LocationLook.h"

#include "platform/Engine.h"

namespace rl::content {

void applyLocationLook(Engine&, int) {}

}  // namespace rl::content
