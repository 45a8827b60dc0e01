#include "services/LocalAdNetwork.h"

#include <algorithm>
#include <chrono>

namespace rl {

std::string_view adFillName(AdFill fill) {
    switch (fill) {
        case AdFill::Fill: return "fill";
        case AdFill::NoFill: return "nofill";
        case AdFill::FailShow: return "fail-show";
        case AdFill::CloseEarly: return "close-early";
        case AdFill::RewardTwice: return "reward-twice";
    }
    return "fill";
}

std::optional<AdFill> parseAdFill(std::string_view text) {
    for (AdFill f : {AdFill::Fill, AdFill::NoFill, AdFill::FailShow, AdFill::CloseEarly, AdFill::RewardTwice})
        if (text == adFillName(f)) return f;
    return std::nullopt;
}

LocalAdNetwork::LocalAdNetwork(AdFill fill, AdNetworkTimings timings) : fill_(fill), timings_(timings) {
#ifndef __EMSCRIPTEN__
    worker_ = std::thread([this] { work(); });
#endif
}

LocalAdNetwork::~LocalAdNetwork() {
#ifdef __EMSCRIPTEN__
    return;  // no worker in the browser build
#endif
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void LocalAdNetwork::post(double delay, std::function<void()> run) {
    bool due = false;
    {
        std::lock_guard lock(m_);
        Job job{now_ + std::max(0.0, delay), nextOrder_++, std::move(run)};
        due = job.at <= now_ && !callerAnswers_;
        // Kept in the order of their times (then of posting).
        const auto at = std::upper_bound(jobs_.begin(), jobs_.end(), job, [](const Job& a, const Job& b) {
            return a.at < b.at || (a.at == b.at && a.order < b.order);
        });
        jobs_.insert(at, std::move(job));
    }
    // A job for later is the clock's to wake the worker for (advanceTo): waking it now would
    // only send it back to sleep, at the cost of a system call and a thread switch.
    if (due) wake_.notify_all();
}

void LocalAdNetwork::work() {
    std::unique_lock lock(m_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || (!callerAnswers_ && !jobs_.empty() && jobs_.front().at <= now_); });
        if (stop_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        lock.unlock();
        job.run();  // the callbacks run on this thread, as an SDK's do
        lock.lock();
        running_ = false;
        answered_.notify_all();
    }
}

#ifdef __EMSCRIPTEN__
void LocalAdNetwork::answerDueJobs() {
    for (;;) {
        Job job;
        {
            std::lock_guard lock(m_);
            if (jobs_.empty() || jobs_.front().at > now_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job.run();
    }
}
#endif

void LocalAdNetwork::initialize(std::function<void()> done) {
    post(timings_.initSeconds, [done = std::move(done)] {
        if (done) done();
    });
}

void LocalAdNetwork::load(std::string unitId, LoadCallback answer) {
    post(timings_.loadSeconds, [this, unitId = std::move(unitId), answer = std::move(answer)] {
        AdId ad = 0;
        std::string error;
        {
            std::lock_guard lock(m_);
            if (unitId.empty()) {
                error = "no ad unit";
            } else if (fill_ == AdFill::NoFill) {
                error = "No fill";
            } else {
                ad = nextAd_++;
                loaded_ = ad;
            }
        }
        if (answer) answer(ad, error);
    });
}

bool LocalAdNetwork::canShow(AdId ad) const {
    std::lock_guard lock(m_);
    return ad != 0 && ad == loaded_ && showing_ == 0;
}

void LocalAdNetwork::show(AdId ad, ShowCallbacks callbacks) {
    std::string error;
    {
        std::lock_guard lock(m_);
        if (ad == 0 || ad != loaded_)
            error = "the video is not loaded";
        else if (showing_ != 0)
            error = "a video is showing";
        else if (fill_ == AdFill::FailShow)
            error = "the video could not be played";
        if (error.empty() || ad == loaded_) loaded_ = 0;  // a video is shown (or tried) once
        if (error.empty()) {
            showing_ = ad;
            showingCallbacks_ = callbacks;
        }
    }
    if (!error.empty()) {
        post(timings_.answerSeconds, [failed = std::move(callbacks.failedToShow), error] {
            if (failed) failed(error);
        });
        return;
    }
    post(0.0, [opened = std::move(callbacks.opened)] {
        if (opened) opened();
    });
}

bool LocalAdNetwork::videoShowing() const {
    std::lock_guard lock(m_);
    return showing_ != 0;
}

void LocalAdNetwork::viewerClosed(bool watchedToEnd) {
    ShowCallbacks cb;
    {
        std::lock_guard lock(m_);
        if (showing_ == 0) return;
        showing_ = 0;
        cb = std::move(showingCallbacks_);
        showingCallbacks_ = {};
    }
    const int rewards = !watchedToEnd ? 0 : fill_ == AdFill::RewardTwice ? 2 : 1;
    post(timings_.answerSeconds, [cb = std::move(cb), rewards] {
        for (int i = 0; i < rewards; ++i)
            if (cb.rewarded) cb.rewarded();
        if (cb.closed) cb.closed();
    });
}

void LocalAdNetwork::advanceTo(double now) {
    bool due = false;
    {
        std::lock_guard lock(m_);
        if (now <= now_) return;
        now_ = now;
        due = !jobs_.empty() && jobs_.front().at <= now_;
    }
    // The worker sleeps until a job falls due: waking it every frame for nothing costs the frame
    // two system calls and a thread switch.
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: the answers that fell due are given here, on the main
    // thread, as the clock moves.
    if (due) answerDueJobs();
#else
    if (due) wake_.notify_all();
#endif
}

bool LocalAdNetwork::advanceAndAnswer(double now, double seconds) {
#ifdef __EMSCRIPTEN__
    (void)seconds;
    advanceTo(now);
    answerDueJobs();  // also what was due already at that time
    return true;
#endif
    std::unique_lock lock(m_);
    callerAnswers_ = true;
    now_ = std::max(now_, now);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        // An answer the worker took before the caller began to answer is waited for; every
        // other one is given here.
        if (running_ && !answered_.wait_until(lock, until, [this] { return !running_; })) return false;
        if (jobs_.empty() || jobs_.front().at > now_) return true;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        lock.unlock();
        job.run();
        lock.lock();
        running_ = false;
        answered_.notify_all();
    }
}

}  // namespace rl
