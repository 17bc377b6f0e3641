// A long read or save of a transcript file asks now and then whether to go on, so that the
// window can show how far it got and stop it (Escape, the program being ended).
#pragma once

#include <QtGlobal>
#include <algorithm>
#include <functional>

namespace morv {

// Called on the thread doing the work with how far it got: `done` of `total` units (bytes of
// the file, of the unpacked XML or of what is written; only their ratio means anything). False
// stops the work there: a read then gives nothing, a save leaves the file as it was. An empty
// function lets everything run to its end.
using KeepGoing = std::function<bool(qint64 done, qint64 total)>;

inline bool GoOn(const KeepGoing& keepGoing, qint64 done, qint64 total) {
    return !keepGoing || keepGoing(done, total);
}

// One step of a longer piece of work: its own progress told as the part from `from` to `to`
// (of kWholeWork) of the whole.
inline constexpr qint64 kWholeWork = 1000;
inline KeepGoing StepOf(const KeepGoing& whole, qint64 from, qint64 to) {
    if (!whole)
        return {};
    return [whole, from, to](qint64 done, qint64 total) {
        const double part = total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 0.0;
        return whole(from + qint64(part * double(to - from)), kWholeWork);
    };
}

}  // namespace morv
