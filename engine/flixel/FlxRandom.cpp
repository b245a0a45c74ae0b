/*
 * Produces repeatable pseudo-random numbers from a multiplicative generator whose whole state is
 * one integer. Seeds pass through fold() before they become state, and the ranged draws scale the
 * output of generate(), so the same seed and the same calls give the same results.
 */
#include "flixel/FlxRandom.h"

#include <cmath>
#include <random>

#include "core/Trace.h"

namespace {
constexpr std::int64_t kMultiplier = 48271;

std::int32_t freshSeed() {
    std::random_device device;
    return static_cast<std::int32_t>(device() & 0x7fffffff);
}
}  // namespace

FlxRandom::FlxRandom(std::optional<std::int32_t> seed) { setInitialSeed(seed ? *seed : freshSeed()); }

std::int32_t FlxRandom::fold(std::int64_t seed) {
    // The generator's state must stay in [1, MODULUS - 1]: 0 would be a fixed point.
    std::int64_t s = seed % FlxRandom::MODULUS;
    // The remainder of a negative seed is negative in C++, so -5 is moved up to MODULUS - 5.
    if (s < 0) s += FlxRandom::MODULUS;
    return s == 0 ? 1 : static_cast<std::int32_t>(s);
}

void FlxRandom::setInitialSeed(std::int32_t seed) {
    initialSeed_ = fold(seed);
    state_ = initialSeed_;
}

std::int32_t FlxRandom::resetInitialSeed() {
    setInitialSeed(freshSeed());
    return initialSeed_;
}

void FlxRandom::setCurrentSeed(std::int32_t seed) { state_ = fold(seed); }

std::int32_t FlxRandom::generate() {
    // The product is formed in 64 bits because it would overflow 32 bits before the modulo.
    state_ = static_cast<std::int32_t>((static_cast<std::int64_t>(state_) * kMultiplier) % MODULUS);
    return state_;
}

double FlxRandom::real(double min, double max) {
    if (min > max) std::swap(min, max);
    // A range that is not finite returns without advancing the generator.
    if (!std::isfinite(min) || !std::isfinite(max)) {
        TRACE("FlxRandom.real: range is not finite");
        return std::isfinite(min) ? min : 0.0;
    }
    // generate() is at least 1, so subtract one to include min and exclude max.
    const double unit = static_cast<double>(generate() - 1) / static_cast<double>(MODULUS - 1);
    return min + unit * (max - min);
}

std::int32_t FlxRandom::integer(std::int32_t min, std::int32_t max) {
    if (min > max) std::swap(min, max);
    const std::int64_t span = static_cast<std::int64_t>(max) - min + 1;  // up to 2^32, fits
    const double unit = static_cast<double>(generate() - 1) / static_cast<double>(MODULUS - 1);
    // For 1 to 6 the span is 6, so a unit of 0.5 gives offset 3 and the result 4. Both ends can
    // occur.
    std::int64_t offset = static_cast<std::int64_t>(std::floor(unit * static_cast<double>(span)));
    if (offset >= span) offset = span - 1;
    return static_cast<std::int32_t>(min + offset);
}

// The comparison is strict and the draw can be 0, so 0 percent never succeeds.
bool FlxRandom::chance(double percent) { return real(0.0, 100.0) < percent; }

int FlxRandom::index(std::size_t count) {
    if (count == 0) {
        TRACE("FlxRandom.getObject: the list is empty");
        return -1;
    }
    // Capped so that the last index fits the 32-bit range integer() takes.
    const std::size_t capped = count > static_cast<std::size_t>(MODULUS) ? static_cast<std::size_t>(MODULUS) : count;
    return static_cast<int>(integer(0, static_cast<std::int32_t>(capped - 1)));
}
