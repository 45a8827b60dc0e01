#include "platform/sdl/Accelerometer.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#endif

namespace rl {

Accelerometer::~Accelerometer() {
    if (sensor_) SDL_SensorClose(sensor_);
}

bool Accelerometer::open() {
    if (sensor_) return true;
#ifdef __EMSCRIPTEN__
    // SDL has no sensors in the browser: the page's device motion events stand in. The device
    // counts as having an accelerometer once the first reading has come.
    float d[3];
    (void)web::motion(d);
    browserMotion_ = true;
    return true;
#endif
    if (SDL_WasInit(SDL_INIT_SENSOR) == 0 && SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return false;
    const int n = SDL_NumSensors();
    for (int i = 0; i < n; ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        sensor_ = SDL_SensorOpen(i);
        if (sensor_) return true;
    }
    return false;
}

bool Accelerometer::isOpen() const {
#ifdef __EMSCRIPTEN__
    float d[3];
    if (browserMotion_) return web::motion(d);
#endif
    return sensor_ != nullptr;
}

Vec3 Accelerometer::read(ScreenTurn turn) const {
    float d[3] = {0.0f, 0.0f, 0.0f};
#ifdef __EMSCRIPTEN__
    if (browserMotion_) return web::motion(d) ? toGame(Vec3(d[0], d[1], d[2]), turn) : Vec3(0.0f, 0.0f, -1.0f);
#endif
    if (!sensor_) return Vec3(0.0f, 0.0f, -1.0f);
    if (SDL_SensorGetData(sensor_, d, 3) != 0) return Vec3(0.0f, 0.0f, -1.0f);
    return toGame(Vec3(d[0], d[1], d[2]), turn);
}

Vec3 Accelerometer::toGame(Vec3 a, ScreenTurn turn) {
    // Screen axes from device axes: turning the device a quarter turn anticlockwise (its right
    // side up) makes the screen's right the device's -y and the screen's up the device's +x.
    Vec3 s = a;
    switch (turn) {
        case ScreenTurn::Portrait: s = a; break;
        case ScreenTurn::Landscape: s = Vec3(-a.y, a.x, a.z); break;
        case ScreenTurn::LandscapeFlipped: s = Vec3(a.y, -a.x, a.z); break;
        case ScreenTurn::PortraitFlipped: s = Vec3(-a.x, -a.y, a.z); break;
    }
    // SDL reports the push that holds the device up; the game reads the pull of gravity in g.
    return -s / SDL_STANDARD_GRAVITY;
}

}  // namespace rl
