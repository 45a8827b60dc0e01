#pragma once
// What the browser build asks of its page: the frame loop on the page's animation frames, the
// device's motion and the screen's turn, the page being hidden, the WebGL context coming and
// going, the saves' copy in IndexedDB, new tabs for links, and telling the page a run is over.
// Only the browser build compiles this (src/platform/web/).
#include <functional>
#include <string>

namespace rl::web {

/// The font files the page carries (see cmake/Web.cmake); labels use them instead of fontconfig's:
/// the main one, and the one for Arabic.
inline constexpr const char* kBundledFont = "/fonts/bundled.ttf";
inline constexpr const char* kBundledArabicFont = "/fonts/bundled-arabic.ttf";
/// The environment variables that name other files for them (the unit tests under node, which read
/// the disk).
inline constexpr const char* kFontEnvVar = "RUSHLANE_FONT";
inline constexpr const char* kArabicFontEnvVar = "RUSHLANE_ARABIC_FONT";

/// Calls `frame` on every animation frame of the page until it returns false, then `done`. Returns
/// to nobody: the caller's stack is given up to the browser (main never returns), so both
/// functions must own or outlive what they use.
void runFrames(std::function<bool()> frame, std::function<void()> done);

/// Runs `step` between two animation frames, again after every frame while it returns true: work
/// that a thread would do elsewhere, in small pieces.
void runBetweenFrames(std::function<bool()> step);

/// Tells the page that the game has ended with `code` (Module.rushlaneExitCode; the browser
/// test waits for it).
void reportFinished(int code);

/// How far the screen is turned from the device's natural orientation, in degrees (0, 90, 180,
/// 270), from screen.orientation.
int screenAngle();

/// The latest device motion reading with gravity (m/s^2 in the device's axes, a device lying flat
/// face up reads about +9.8 on z, as SDL's sensors do); false while none has come.
bool motion(float out[3]);

/// Copies the save folder's changes to IndexedDB in one transaction, so that a save there is whole
/// or absent; a copy still under way is followed by one more when it ends. Never waits.
void storeSaves();

/// Calls `changed(true)` when the page is hidden (another tab, the phone's home screen) and
/// `changed(false)` when it is shown again, from inside the browser's event: a hidden page gets
/// no more frames.
void onVisibility(std::function<void(bool hidden)> changed);

/// Calls `lost` when the canvas's WebGL context is lost (every GL object is gone) and `restored`
/// when the browser gives it back.
void onContextLoss(std::function<void()> lost, std::function<void()> restored);

/// Opens `address` in a new tab, without giving that tab a hold on this page; false when the
/// browser refused (a pop-up blocker).
bool openAddress(const std::string& address);

/// Fits the canvas to the page: the size in CSS pixels the canvas should have and the device
/// pixel ratio.
void pageSize(int& cssWidth, int& cssHeight, double& pixelRatio);

}  // namespace rl::web
