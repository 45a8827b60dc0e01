// Game code that reaches for GL: must not compile in the game layer (a CTest entry checks it).
#include <GLES3/gl3.h>

void probe() { glClear(GL_COLOR_BUFFER_BIT); }
