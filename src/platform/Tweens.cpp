/*
 * Moves positions, scales, alphas and plain numbers toward a target, with one list entry per
 * tween. The starting methods fill a Tween and hand it to add(), which retires the one it replaces
 * and gives out the id. Once a frame update() takes each entry through its clock, its delay, the
 * reading of its start value, the eased value and the notices. Ending a tween only marks it done;
 * the erasing waits for the end of update() or for dropDestroyed(), so a notice can cancel tweens
 * without shifting the list under the loop.
 */
#include "platform/Tweens.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/UiWidget.h"

namespace rl {

float applyEase(Ease ease, float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return u;
        case Ease::QuadIn: return u * u;
        case Ease::QuadOut: return u * (2.0f - u);
        case Ease::QuadInOut: return u < 0.5f ? 2.0f * u * u : 1.0f - 2.0f * (1.0f - u) * (1.0f - u);
        case Ease::ExpoInOut:
            // The curve itself misses the ends slightly (at 0 it gives 0.5 * 2^-10, about 0.0005),
            // so they are returned as they are. The halves meet at 0.5.
            if (u <= 0.0f || u >= 1.0f) return u;
            return u < 0.5f ? 0.5f * std::exp2(20.0f * u - 10.0f) : 1.0f - 0.5f * std::exp2(-20.0f * u + 10.0f);
    }
    return u;
}

TweenId TweenScheduler::add(Tween t) {
    // One tween per kind and object (value tweens: per update notice): the newest wins.
    for (Tween& o : tweens_)
        if (!o.done && o.object == t.object && o.kind == t.kind &&
            (t.kind != Kind::Value || o.spec.onUpdate == t.spec.onUpdate))
            o.done = true;
    t.id = nextId_++;
    // Negative times count as 0, and so does NaN, because max keeps its first argument when the
    // comparison fails.
    t.spec.seconds = std::max(0.0f, t.spec.seconds);
    t.spec.delay = std::max(0.0f, t.spec.delay);
    tweens_.push_back(std::move(t));
    return tweens_.back().id;
}

TweenId TweenScheduler::moveLocal(GameObject& object, Vec3 to, TweenSpec spec) {
    Tween t;
    t.kind = Kind::Move;
    t.object = &object;
    t.to = to;
    t.spec = std::move(spec);
    return add(std::move(t));
}

TweenId TweenScheduler::scale(GameObject& object, Vec3 to, TweenSpec spec) {
    Tween t;
    t.kind = Kind::Scale;
    t.object = &object;
    t.to = to;
    t.spec = std::move(spec);
    return add(std::move(t));
}

TweenId TweenScheduler::alpha(UiWidget& widget, float to, TweenSpec spec) {
    Tween t;
    t.kind = Kind::Alpha;
    // The widget's object decides whether the fade advances and when it ends; update() does not
    // look at the widget for that.
    t.object = &widget.gameObject();
    t.widget = &widget;
    t.to = Vec3(to, 0.0f, 0.0f);
    t.spec = std::move(spec);
    return add(std::move(t));
}

TweenId TweenScheduler::value(GameObject& owner, float from, float to, TweenSpec spec) {
    Tween t;
    t.kind = Kind::Value;
    t.object = &owner;
    t.from = Vec3(from, 0.0f, 0.0f);
    t.to = Vec3(to, 0.0f, 0.0f);
    // The start is given by the caller, so there is nothing to read from the object after the
    // delay.
    t.begun = true;
    t.spec = std::move(spec);
    return add(std::move(t));
}

void TweenScheduler::cancel(TweenId id) {
    for (Tween& t : tweens_)
        if (t.id == id) t.done = true;
}

void TweenScheduler::cancelAll(const GameObject& object) {
    for (Tween& t : tweens_)
        if (t.object == &object) t.done = true;
}

// A tween marked done no longer counts as running, even while its entry is still in the list.
bool TweenScheduler::running(TweenId id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [id](const Tween& t) { return t.id == id && !t.done; });
}

std::size_t TweenScheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.done; }));
}

// Runs on the first update past the delay, so a change made to the object during the wait becomes
// part of the start value.
void TweenScheduler::begin(Tween& t) {
    t.begun = true;
    switch (t.kind) {
        case Kind::Move: t.from = t.object->localPosition(); break;
        case Kind::Scale: t.from = t.object->localScale(); break;
        case Kind::Alpha: t.from = Vec3(t.widget->alpha, 0.0f, 0.0f); break;
        case Kind::Value: break;
    }
}

void TweenScheduler::apply(Tween& t, float eased) {
    const Vec3 v = t.from + (t.to - t.from) * eased;
    switch (t.kind) {
        case Kind::Move: t.object->setLocalPosition(v); break;
        case Kind::Scale: t.object->setLocalScale(v); break;
        case Kind::Alpha: t.widget->alpha = v.x; break;
        case Kind::Value: break;
    }
}

void TweenScheduler::update() {
    if (tweens_.empty()) return;
    const float gameDt = time_.deltaTime(), realDt = time_.unscaledDeltaTime();
    // Index loop over the tweens that existed when the frame began: notices may start new ones
    // (which begin next frame) and may cancel any.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Tween* t = &tweens_[i];
        // A destroyed receiver ends the tween as well, even if the moved object lives on.
        if (t->done || t->object->destroyed() || (t->spec.notify && t->spec.notify->destroyed())) {
            t->done = true;
            continue;
        }
        // The clock stands still while the object is inactive, delay included; the tween later
        // resumes where it was.
        if (!t->object->activeInHierarchy()) continue;
        t->elapsed += t->spec.realTime ? realDt : gameDt;
        if (t->elapsed < t->spec.delay) continue;
        if (!t->begun) begin(*t);
        // Time beyond the delay counts at once: with delay 0.1, length 0.3 and elapsed 0.25, run
        // is 0.15 and u is 0.5, which QuadOut eases to 0.75.
        const float run = t->elapsed - t->spec.delay;
        const bool finished = run >= t->spec.seconds;
        // A length of 0 is always finished here, so the division never sees it.
        const float u = finished ? 1.0f : run / t->spec.seconds;
        const float eased = finished ? 1.0f : applyEase(t->spec.ease, u);
        apply(*t, eased);
        // Marked before the notices go out, so running() already answers false inside them.
        if (finished) t->done = true;
        const float reported =
            (t->kind == Kind::Value || t->kind == Kind::Alpha) ? t->from.x + (t->to.x - t->from.x) * eased : eased;
        GameObject* notify = t->spec.notify ? t->spec.notify : t->object;
        // Copy what the notices need: they may add tweens and move the list.
        if (!t->spec.onUpdate.empty()) {
            const std::string name = t->spec.onUpdate;
            notify->sendMessage(name, reported);
            if (i >= tweens_.size()) break;
            // Fetched again by index, since a tween added by the notice may have reallocated the
            // list.
            t = &tweens_[i];
        }
        if (t->spec.updated) {
            const auto fn = t->spec.updated;
            fn(reported);
            if (i >= tweens_.size()) break;
            t = &tweens_[i];
        }
        if (!finished) continue;
        if (!t->spec.onComplete.empty()) {
            const std::string name = t->spec.onComplete;
            const MessageArg arg = t->spec.completeArg;
            notify->sendMessage(name, arg);
            if (i >= tweens_.size()) break;
            t = &tweens_[i];
        }
        if (t->spec.completed) {
            const auto fn = t->spec.completed;
            fn();
        }
    }
    // Tweens added by notices lie past n and are kept for the next frame unless already done.
    std::erase_if(tweens_, [](const Tween& t) { return t.done; });
}

// Reads the objects' destroyed flags, so it has to run while their memory is still valid.
void TweenScheduler::dropDestroyed() {
    std::erase_if(tweens_, [](const Tween& t) {
        return t.done || t.object->destroyed() || (t.spec.notify && t.spec.notify->destroyed());
    });
}

}  // namespace rl
