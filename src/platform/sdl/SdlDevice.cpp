/*
 * Copies SDL's locale list into strings, joining language and country as in "en" plus "GB" to
 * "en_GB", and registers that function as the locale source.
 */
#include "platform/sdl/SdlDevice.h"

#include <SDL.h>

#include "platform/Device.h"

namespace rl::device {

std::vector<std::string> sdlPreferredLocales() {
    std::vector<std::string> out;
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        // The list ends at an entry whose language is null.
        for (const SDL_Locale* l = list; l->language; ++l) {
            std::string name = l->language;
            if (l->country) name += std::string("_") + l->country;
            out.push_back(std::move(name));
        }
        SDL_free(list);
    }
    return out;
}

void installSdlDeviceQueries() { setSystemLocaleSource(&sdlPreferredLocales); }

}  // namespace rl::device
