/*
 * Gives scripted runs a way to prepare the saved garage state before the garage opens. Each verb
 * parses its arguments with wholeNumber, returns a message if they do not fit, and otherwise
 * writes through SaveGameManager and returns an empty string. The verbs hold no state of their
 * own, so what one leaves behind is in the save.
 */
#include "menus/GarageScriptVerbs.h"

#include <charconv>
#include <string>

#include "persistence/SaveGameManager.h"
#include "platform/ScriptPlayer.h"

namespace rl {

namespace {

// Succeeds when the whole string is one decimal int. "12" and "-3" pass; "", "+3", " 3", "12a" and
// a number too large for int fail. On failure `out` may already hold the leading digits, as 12
// from "12a", so use it only after true.
bool wholeNumber(const std::string& s, int& out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

}  // namespace

void addGarageScriptVerbs(ScriptPlayer& player) {
    using SGM = SaveGameManager;
    // The handlers index the arguments without a size check, so the counts after each lambda must
    // cover the highest index it reads.
    player.addVerb("own", {[](ScriptPlayer&, const ScriptLine& l) -> std::string {
                               int id = 0;
                               if (!wholeNumber(l.args[0], id) || id < 1) return "own takes a car id of 1 or more";
                               SGM::saveAvailableForCar(id, true, true);
                               return {};
                           },
                           1, 1, true, "own CARID"});
    player.addVerb("level", {[](ScriptPlayer&, const ScriptLine& l) -> std::string {
                                 int id = 0, level = 0;
                                 if (!wholeNumber(l.args[0], id) || !wholeNumber(l.args[2], level))
                                     return "level takes a car id, a figure and a whole number";
                                 // Matched exactly, in lower case. In "level 3 speed 2" this is
                                 // "speed"; an unknown figure returns before anything is written.
                                 // The level itself has no range check.
                                 const std::string& figure = l.args[1];
                                 if (figure == "speed")
                                     SGM::saveSpeedLevelForCar(id, level);
                                 else if (figure == "handling")
                                     SGM::saveHandlingLevelForCar(id, level);
                                 else if (figure == "braking")
                                     SGM::saveBrakingLevelForCar(id, level);
                                 else
                                     return "level takes speed, handling or braking, not \"" + figure + "\"";
                                 return {};
                             },
                             3, 3, true, "level CARID speed|handling|braking N"});
    player.addVerb("paint", {[](ScriptPlayer&, const ScriptLine& l) -> std::string {
                                 int id = 0, paint = 0;
                                 if (!wholeNumber(l.args[0], id) || !wholeNumber(l.args[1], paint))
                                     return "paint takes a car id and a whole number";
                                 // Neither number is range-checked here, so a script can store a
                                 // paint the car does not have.
                                 SGM::saveCurColorNoForCar(id, paint);
                                 return {};
                             },
                             2, 2, true, "paint CARID N"});
    player.addVerb("lastcar", {[](ScriptPlayer&, const ScriptLine& l) -> std::string {
                                   int place = 0;
                                   if (!wholeNumber(l.args[0], place)) return "lastcar takes a whole number";
                                   SGM::saveLastSelectedCarNo(place);
                                   return {};
                               },
                               1, 1, true, "lastcar N"});
}

}  // namespace rl
