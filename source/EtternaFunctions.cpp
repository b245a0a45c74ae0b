/*
 * Rates the timing of a hit on a curve from 1 down to -5.5 and counts the entries of the chart
 * held in the play session. wife3 takes the middle of its curve from erf, and the maximum score
 * follows from getNotes. Nothing is cached: each count walks the session's current SONG again.
 */
#include "EtternaFunctions.h"

#include <cmath>

#include "PlaySession.h"
#include "core/Reflection.h"
#include "core/Trace.h"

// erf reads these on each call and they are registered by name below, so a changed value alters
// later weights.
double EtternaFunctions::a1 = 0.254829592;
double EtternaFunctions::a2 = -0.284496736;
double EtternaFunctions::a3 = 1.421413741;
double EtternaFunctions::a4 = -1.453152027;
double EtternaFunctions::a5 = 1.061405429;
double EtternaFunctions::p = 0.3275911;

double EtternaFunctions::erf(double x) {
    const double sign = x < 0 ? -1 : 1;
    // The polynomial is meant for x >= 0, so it works on the magnitude and the sign is put back at
    // the end. At x = 0, q is 1 and the coefficients add up to 0.999999999, so the result is about
    // 1e-9 rather than exactly 0.
    const double u = std::fabs(x);
    const double q = 1.0 / (1.0 + p * u);
    const double y = 1.0 - (((((a5 * q + a4) * q + a3) * q + a2) * q + a1) * q) * std::exp(-u * u);
    return sign * y;
}

double EtternaFunctions::wife3(double maxms, double ts) {
    // With ts = 1 the bounds are 5, 65 and 180: 3 gives 1, 20 gives erf(45 / 22.7), about 0.995,
    // 122.5 gives -2.75 and 200 gives -5.5. The tests rely on running in rising order.
    if (maxms <= 5 * ts) return 1;
    const double zero = 65 * std::pow(ts, 0.75);
    const double dev = 22.7 * std::pow(ts, 0.75);
    const double boo = 180 * ts;
    if (maxms <= zero) return erf((zero - maxms) / dev);
    if (maxms <= boo) return (maxms - zero) * -5.5 / (boo - zero);
    return -5.5;
}

namespace {
int64_t laneOf(const eng::Value& entry) {
    const eng::List* l = entry.asList();
    // An entry that is no list, or has fewer than two elements, counts as 0.
    return l && l->size() > 1 ? (*l)[1].asInt() : 0;
}
const eng::List* entriesOf(const eng::Value& section) { return section.get("sectionNotes").asList(); }
}  // namespace

int64_t EtternaFunctions::getNotes() {
    int64_t notes = 0;
    // Without a list of sections the count stays 0.
    if (const eng::List* sections = playSession().SONG.get("notes").asList())
        for (const eng::Value& section : *sections)
            if (const eng::List* entries = entriesOf(section))
                for (const eng::Value& e : *entries)
                    if (laneOf(e) <= 0) ++notes;
    return notes;
}

int64_t EtternaFunctions::getHolds() {
    int64_t holds = 0;
    if (const eng::List* sections = playSession().SONG.get("notes").asList()) {
        for (const eng::Value& section : *sections) {
            // Every section and entry is also written to the trace; getNotes makes the same walk
            // silently.
            eng::trace(__FILE__, __LINE__, section.toString());
            if (const eng::List* entries = entriesOf(section)) {
                for (const eng::Value& e : *entries) {
                    eng::trace(__FILE__, __LINE__, e.toString());
                    if (laneOf(e) > 0) ++holds;
                }
            }
        }
    }
    return holds;
}

// Counts are 64-bit: no chart held in memory can make the product overflow.
int64_t EtternaFunctions::getMapMaxScore() { return getNotes() * 350; }

ECLASS_REGISTER(EtternaFunctions, .noConstructor()
                                      .staticField("a1", &EtternaFunctions::a1)
                                      .staticField("a2", &EtternaFunctions::a2)
                                      .staticField("a3", &EtternaFunctions::a3)
                                      .staticField("a4", &EtternaFunctions::a4)
                                      .staticField("a5", &EtternaFunctions::a5)
                                      .staticField("p", &EtternaFunctions::p)
                                      .staticMethod("wife3", &EtternaFunctions::wife3)
                                      .staticMethod("erf", &EtternaFunctions::erf)
                                      .staticMethod("getNotes", &EtternaFunctions::getNotes)
                                      .staticMethod("getHolds", &EtternaFunctions::getHolds)
                                      .staticMethod("getMapMaxScore", &EtternaFunctions::getMapMaxScore))
