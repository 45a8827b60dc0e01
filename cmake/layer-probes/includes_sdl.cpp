// Game code that reaches for SDL: must not compile in the game layer (a CTest entry checks it).
#include <SDL2/SDL.h>

int probe() { return SDL_Init(0); }
