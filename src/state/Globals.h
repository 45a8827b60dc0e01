#pragma once

namespace rl {

/// Application-wide flags that live as long as the application runs.
struct Globals {
    /// The interface language is Arabic.
    static inline bool isArabic = false;
    /// The traffic cars have been shown once; never cleared, so later races skip the warm-up.
    static inline bool trafficWarmedUp = false;
    /// Cleared by race set-up, set when the countdown ends.
    static inline bool canHideFlares = false;

    /// Back to the start-up values (tests).
    static void reset() {
        isArabic = false;
        trafficWarmedUp = false;
        canHideFlares = false;
    }
};

}  // namespace rl
