/*
 * Drives the game from a timed text script: parse() turns each line "at SECONDS VERB ..." into a
 * ScriptLine checked against the verb table, and beforeFrame() runs the lines that have come due
 * in real time. Verbs act at once, queue a tap or key press in actions_, or register a callback in
 * everyFrame_ that is called on each beforeFrame() until it returns false. A verb returns an empty
 * string on success or the reason it failed, and the first reason goes into failure_ and stops the
 * lines behind it. Verbs must be added before a script naming them is parsed.
 */
#include "platform/ScriptPlayer.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/Engine.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiInspect.h"
#include "platform/ui/UiSlider.h"

namespace rl {

namespace {

bool toDouble(const std::string& s, double& out) {
    // The whole word has to be a number: for "2s" from_chars stops at the "s", short of the end,
    // and the result is false.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

struct NamedKey {
    std::string_view name;
    Key key;
};
constexpr NamedKey kKeys[] = {{"back", Key::Back},
                              {"left", Key::Left},
                              {"right", Key::Right},
                              {"up", Key::Up},
                              {"down", Key::Down},
                              {"enter", Key::Confirm},
                              {"pause", Key::Pause},
                              {"headlights", Key::Headlights},
                              {"screenshot", Key::Screenshot}};

// Joins the words from index `from` on with single spaces, so a label is compared with its script
// text after runs of blanks have shrunk to one.
std::string joined(const std::vector<std::string>& args, std::size_t from) {
    std::string s;
    for (std::size_t i = from; i < args.size(); ++i) s += (i > from ? " " : "") + args[i];
    return s;
}

}  // namespace

ScriptPlayer::ScriptPlayer(Engine& engine, bool headless) : engine_(engine), headless_(headless) {
    // The two numbers after each function are the fewest and most arguments parse() accepts, which
    // is why the functions index l.args without checking its size.
    addVerb("tap", {[](ScriptPlayer& p, const ScriptLine& l) {
                        float x = 0, y = 0;
                        const std::string why = whyNotTouchable(p.engine(), l.args[0], x, y);
                        if (!why.empty()) return "\"" + l.args[0] + "\" is " + why;
                        p.tapAt({x, y});
                        return std::string();
                    },
                    1, 1, false, "tap NAME"});
    addVerb("hold", {[](ScriptPlayer& p, const ScriptLine& l) -> std::string {
                         double seconds = 0;
                         if (!toDouble(l.args[1], seconds) || seconds <= 0.0) return "the time must be above 0 seconds";
                         float x = 0, y = 0;
                         const std::string why = whyNotTouchable(p.engine(), l.args[0], x, y);
                         if (!why.empty()) return "\"" + l.args[0] + "\" is " + why;
                         // A finger of its own for each widget held, apart from the taps: down now,
                         // held, lifted after `seconds`. Holding the same widget again starts over.
                         Engine& e = p.engine();
                         const double until = e.time().realTime() + seconds;
                         const Vec2 at{x, y};
                         const int id = p.holdFinger(l.args[0]);
                         auto mine = [id](const Touch& t) { return t.id == id; };
                         // Drops a touch left from an earlier hold of this widget, so that the id
                         // occurs once in the list.
                         std::erase_if(e.input().touches, mine);
                         e.input().touches.push_back({id, at, TouchPhase::Began});
                         // Held for 0.5 seconds from 2.0, the touch stays Stationary until the
                         // first call at 2.5 or later, which marks it Ended. The call after that
                         // erases it, so one whole frame can see the lift.
                         p.addEveryFrame("hold " + l.args[0], [&e, until, at, mine] {
                             auto& touches = e.input().touches;
                             auto held = std::find_if(touches.begin(), touches.end(), mine);
                             // Something else removed the touch, so there is nothing left to hold
                             // or lift.
                             if (held == touches.end()) return false;
                             if (held->phase == TouchPhase::Ended) {
                                 touches.erase(held);
                                 return false;
                             }
                             held->position = at;
                             held->phase =
                                 e.time().realTime() + 1e-9 >= until ? TouchPhase::Ended : TouchPhase::Stationary;
                             return true;
                         });
                         return std::string();
                     },
                     2, 2, false, "hold NAME SECONDS"});
    addVerb("key", {[](ScriptPlayer& p, const ScriptLine& l) {
                        double seconds = 0;
                        if (l.args.size() > 1 && (!toDouble(l.args[1], seconds) || seconds <= 0.0))
                            return std::string("the time must be above 0 seconds");
                        for (const NamedKey& k : kKeys)
                            if (k.name == l.args[0]) {
                                // No time was given: a given time is above 0 by now, so 0 can only
                                // be the initial value.
                                if (seconds <= 0.0) {
                                    p.pressKey(k.key);
                                    return std::string();
                                }
                                // Held down for `seconds`, then let go.
                                Engine& e = p.engine();
                                const double until = e.time().realTime() + seconds;
                                const Key key = k.key;
                                e.input().setKey(key, true);
                                // The key is set again on each call while time remains. The first
                                // call at or past `until` sets it to false and, by returning
                                // false, also removes the callback.
                                p.addEveryFrame("key " + l.args[0], [&e, until, key] {
                                    const bool hold = e.time().realTime() + 1e-9 < until;
                                    e.input().setKey(key, hold);
                                    return hold;
                                });
                                return std::string();
                            }
                        return "unknown key \"" + l.args[0] + "\"";
                    },
                    1, 2, false, "key back|enter|left|right|up|down|pause|headlights [SECONDS]"});
    addVerb("slider",
            {[](ScriptPlayer& p, const ScriptLine& l) -> std::string {
                 double v = 0;
                 if (!toDouble(l.args[1], v) || v < 0.0 || v > 1.0) return "the value must be 0 to 1";
                 float x = 0, y = 0;
                 UiWidget* w = nullptr;
                 // x and y are needed only by the check; the tap goes to the place worked out from
                 // the value below.
                 const std::string why = whyNotTouchable(p.engine(), l.args[0], x, y, &w);
                 if (!why.empty()) return "\"" + l.args[0] + "\" is " + why;
                 if (w->kind() != UiKind::Slider) return "\"" + l.args[0] + "\" is not a slider";
                 auto* s = static_cast<UiSlider*>(w);
                 // Touch the slider where the value lies, at the height of its middle.
                 const Vec2 px = s->canvas()->uiToScreen({s->xForValue(static_cast<float>(v)), s->rect().center().y});
                 p.tapAt(px);
                 return std::string();
             },
             2, 2, false, "slider NAME VALUE"});
    addVerb("expect", {[](ScriptPlayer& p, const ScriptLine& l) {
                           const std::string& what = l.args[0];
                           if (what == "scene") {
                               const std::string& now = p.engine().sceneName();
                               return now == l.args[1] ? std::string()
                                                       : "the scene is \"" + now + "\", not \"" + l.args[1] + "\"";
                           }
                           const UiShown ui = inspectUi(p.engine());
                           if (what == "dialog") {
                               // ui.dialog is empty when no dialog is open, so the script's word
                               // "none" is turned into an empty string for the comparison.
                               const std::string want = l.args[1] == "none" ? "" : l.args[1];
                               if (ui.dialog == want) return std::string();
                               return "the open dialog is \"" + (ui.dialog.empty() ? "none" : ui.dialog) +
                                      "\", not \"" + l.args[1] + "\"";
                           }
                           if (what == "label") {
                               const std::string text = joined(l.args, 1);
                               if (std::find(ui.labels.begin(), ui.labels.end(), text) != ui.labels.end())
                                   return std::string();
                               return "no label shows \"" + text + "\"";
                           }
                           return "expect takes scene, dialog or label, not \"" + what + "\"";
                       },
                       2, 32, false, "expect scene|dialog|label ..."});
    addVerb("screenshot", {[](ScriptPlayer& p, const ScriptLine& l) {
                               // A headless run skips the capture but still reports success, so
                               // one script serves both kinds of run.
                               if (!p.headless()) p.engine().requestScreenCapture(l.args[0]);
                               return std::string();
                           },
                           1, 1, false, "screenshot FILE.png"});
    addVerb("quit", {[](ScriptPlayer& p, const ScriptLine&) {
                         p.engine().quit();
                         return std::string();
                     },
                     0, 0, false, "quit"});
}

void ScriptPlayer::addVerb(std::string name, Verb verb) { verbs_[std::move(name)] = std::move(verb); }

bool ScriptPlayer::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path, error);
}

// Builds the new list aside and swaps it in only when every line has passed, so on an error the
// script loaded before stays in place together with its position.
bool ScriptPlayer::parse(std::string_view text, const std::string& name, std::string& error) {
    std::vector<ScriptLine> lines;
    std::istringstream in{std::string(text)};
    std::string raw;
    int number = 0;
    double last = 0.0;
    while (std::getline(in, raw)) {
        ++number;
        // The file is read in binary mode, so the carriage return of a Windows line ending is
        // still there.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) {
            // Only a "#" at the start of a word begins a comment: "a#b" stays one argument.
            if (word[0] == '#') break;
            w.push_back(word);
        }
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = "script " + name + " line " + std::to_string(number) + ": " + why + " (\"" + raw + "\")";
            return false;
        };
        ScriptLine line;
        line.number = number;
        line.text = raw;
        if (w.size() < 3 || w[0] != "at" || !toDouble(w[1], line.at) || line.at < 0.0)
            return fail("a line reads \"at SECONDS VERB ...\"");
        // Equal times are allowed, and such lines run in file order within one beforeFrame(). The
        // loop there stops at the first line not yet due, so it relies on this order.
        if (line.at < last) return fail("the time goes back");
        last = line.at;
        line.verb = w[2];
        line.args.assign(w.begin() + 3, w.end());
        const auto v = verbs_.find(line.verb);
        if (v == verbs_.end()) return fail("unknown verb \"" + line.verb + "\"");
        const int n = static_cast<int>(line.args.size());
        if (n < v->second.minArgs || n > v->second.maxArgs) return fail("usage: " + v->second.usage);
        if (v->second.headlessOnly && !headless_) return fail("\"" + line.verb + "\" works only in headless runs");
        lines.push_back(std::move(line));
    }
    lines_ = std::move(lines);
    next_ = 0;
    file_ = name;
    return true;
}

// The id is the base plus the widget's place in heldWidgets_, so the third widget held gets
// kHoldTouchId + 2. Names are not removed from the list, which keeps a widget's id the same for
// later holds.
int ScriptPlayer::holdFinger(const std::string& widget) {
    const auto known = std::find(heldWidgets_.begin(), heldWidgets_.end(), widget);
    if (known != heldWidgets_.end()) return kHoldTouchId + static_cast<int>(known - heldWidgets_.begin());
    heldWidgets_.push_back(widget);
    return kHoldTouchId + static_cast<int>(heldWidgets_.size()) - 1;
}

void ScriptPlayer::tapAt(Vec2 pixels) { actions_.push_back({Pending::Touch, 0, pixels, Key::Back}); }

void ScriptPlayer::pressKey(Key key) { actions_.push_back({Pending::KeyPress, 0, Vec2(0.0f), key}); }

// Names are unique: a new callback replaces the one of the same name, so a second "hold" of a
// widget does not leave the first one's end time running.
void ScriptPlayer::addEveryFrame(std::string name, std::function<bool()> each) {
    removeEveryFrame(name);
    everyFrame_.emplace_back(std::move(name), std::move(each));
}

void ScriptPlayer::removeEveryFrame(std::string_view name) {
    std::erase_if(everyFrame_, [&](const auto& e) { return e.first == name; });
}

// Carries out one stage of the action and moves it on. A key press has two stages, down and up; a
// tap has three, Began, Ended and removal of the touch.
void ScriptPlayer::step(Pending& p) {
    Input& in = engine_.input();
    auto mine = [](const Touch& t) { return t.id == kTouchId; };
    if (p.kind == Pending::KeyPress) {
        in.setKey(p.key, p.stage == 0);
    } else if (p.stage == 0) {
        std::erase_if(in.touches, mine);
        in.touches.push_back({kTouchId, p.at, TouchPhase::Began});
    } else if (p.stage == 1) {
        bool present = false;
        for (Touch& t : in.touches)
            if (mine(t)) {
                t.phase = TouchPhase::Ended;
                present = true;
            }
        // The touch vanished between the two stages; the lift is still delivered at the tapped
        // point.
        if (!present) in.touches.push_back({kTouchId, p.at, TouchPhase::Ended});
    } else {
        std::erase_if(in.touches, mine);
    }
    ++p.stage;
}

// A tap queued by a line in call 1 puts its touch down at the end of that call, lifts it in call 2
// and removes it in call 3. A second tap waiting behind it then begins at the end of call 3.
// Callbacks run before the script lines, so one registered by a line is first called in the next
// frame and its opening state lasts a full frame.
void ScriptPlayer::beforeFrame() {
    if (failed()) return;
    // Finish what earlier frames began: one action at a time, so two taps in a row are two taps.
    if (!actions_.empty()) {
        Pending& p = actions_.front();
        const int lastStage = p.kind == Pending::KeyPress ? 1 : 2;
        // An action still at stage 0 is left for the last line of this method, so it does not go
        // through two stages in one call.
        if (p.stage > 0) step(p);
        if (p.stage > lastStage) actions_.erase(actions_.begin());
    }
    for (std::size_t i = 0; i < everyFrame_.size();) {
        if (everyFrame_[i].second())
            ++i;
        else
            everyFrame_.erase(everyFrame_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The margin absorbs rounding: ten steps of 0.1 add up to slightly less than 1, and without it
    // a line at 1 would run a frame late.
    const double now = engine_.time().realTime() + 1e-9;
    while (next_ < lines_.size() && lines_[next_].at <= now) {
        const ScriptLine& line = lines_[next_++];
        const std::string why = verbs_.at(line.verb).run(*this, line);
        if (!why.empty()) {
            failure_ = "script line " + std::to_string(line.number) + " (" + line.text + "): " + why;
            return;
        }
    }
    // Begins the front action, whether a line has just queued it or it has moved up behind a
    // finished one.
    if (!actions_.empty() && actions_.front().stage == 0) step(actions_.front());
}

}  // namespace rl
