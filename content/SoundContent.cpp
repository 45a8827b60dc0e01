#include "content/SoundContent.h"

#include "audio/SoundManager.h"
#include "platform/Engine.h"

namespace rl::content {

void registerSounds(Engine&) {}

void addRaceSoundManager(Engine&, GameObject& host) { host.addComponent<SoundManager>(); }

}  // namespace rl::content
