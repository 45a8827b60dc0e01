/*
 * Looks up HUD texts in the shared label table, making sure before each lookup that the table is
 * loaded.
 */
#include "hud/HudLabels.h"

#include "menus/LocalizeAtlas.h"
#include "platform/DataDir.h"

namespace rl {

std::string hudLabel(const char* key) {
    LocalizeAtlas::ensureTable(dataDirectory());
    return LocalizeAtlas::text(key);
}

}  // namespace rl
