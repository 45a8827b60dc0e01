#pragma once
// The scripted player: a text file of timed actions played through the engine's real input (the
// same touches and keys a player's fingers give), for whole menu paths checked from the command
// line and in tests.
//
//   # comments and blank lines are skipped
//   at 2.5 tap Button_Play
//   at 4 key back
//   at 4.5 hold Button_Left 0.8
//   at 5 slider Slider_Sound 0.3
//   at 6 expect scene carselect_new
//
// "at T" is seconds of real time since the start of the run; lines run in file order once their
// time has come (times may not go back). Subsystems add verbs with addVerb.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Input.h"
#include "platform/Math.h"

namespace rl {

class Engine;

/// One action of a script.
struct ScriptLine {
    int number = 0;  // line in the file, from 1
    double at = 0.0;
    std::string verb;
    std::vector<std::string> args;
    /// The line as written (for messages).
    std::string text;
};

class ScriptPlayer {
public:
    /// Exit code of a run whose script failed (a tap that cannot happen, an expectation not met).
    static constexpr int kFailureExitCode = 3;
    /// Touch id of the script's finger (apart from the device's and the drivers').
    static constexpr int kTouchId = 3000;
    /// Touch id of the first finger that "hold" keeps down (each widget held has its own, from here on).
    static constexpr int kHoldTouchId = 3001;

    /// Runs a line; returns "" when it went well, else why it failed (ends the run).
    using Action = std::function<std::string(ScriptPlayer& player, const ScriptLine& line)>;
    struct Verb {
        Action run;
        int minArgs = 0;
        int maxArgs = 0;
        /// Only in headless runs (test set-ups such as setting the cash).
        bool headlessOnly = false;
        /// "tap NAME" and the like, for messages.
        std::string usage;
    };

    /// A player with the built-in verbs: tap NAME, hold NAME SECONDS, key NAME, slider NAME VALUE, expect scene NAME,
    /// expect dialog NAME|none, expect label TEXT, screenshot FILE (window runs), quit.
    ScriptPlayer(Engine& engine, bool headless);

    /// Adds (or replaces) a verb.
    void addVerb(std::string name, Verb verb);
    bool hasVerb(std::string_view name) const { return verbs_.count(std::string(name)) != 0; }

    /// Reads a script; false with `error` ("script FILE line N: why") for an unreadable file, a
    /// malformed line, an unknown verb, a wrong number of arguments, times going back, or a
    /// headless-only verb in a window run. Nothing runs until the whole file is good.
    bool load(const std::string& path, std::string& error);
    /// Parses script text directly (`name` for messages).
    bool parse(std::string_view text, const std::string& name, std::string& error);

    /// Call before every engine frame: finishes the taps and key presses of earlier frames, then
    /// runs every line whose time has come.
    void beforeFrame();

    bool failed() const { return !failure_.empty(); }
    /// "script line N (tap Button_Play): why".
    const std::string& failure() const { return failure_; }
    /// Every line has run.
    bool done() const { return next_ >= lines_.size() && actions_.empty(); }

    // For verbs -----------------------------------------------------------------------------
    Engine& engine() { return engine_; }
    bool headless() const { return headless_; }
    /// A finger down at a screen point this frame and up the next.
    void tapAt(Vec2 pixels);
    /// A key down this frame and up the next.
    void pressKey(Key key);
    /// The touch id of the finger that holds `widget` (the same one each time for a widget).
    int holdFinger(const std::string& widget);
    /// Called before each frame for as long as it returns true (hold a touch, drive a car).
    void addEveryFrame(std::string name, std::function<bool()> each);
    /// Stops an every-frame action added under `name`.
    void removeEveryFrame(std::string_view name);

private:
    struct Pending {
        enum Kind { Touch, KeyPress } kind;
        int stage = 0;
        Vec2 at{0.0f};
        Key key = Key::Back;
    };
    void step(Pending& p);

    Engine& engine_;
    bool headless_;
    std::unordered_map<std::string, Verb> verbs_;
    std::vector<ScriptLine> lines_;
    std::size_t next_ = 0;
    std::vector<Pending> actions_;
    std::vector<std::pair<std::string, std::function<bool()>>> everyFrame_;
    std::string failure_;
    std::string file_;
    std::vector<std::string> heldWidgets_;
};

}  // namespace rl
