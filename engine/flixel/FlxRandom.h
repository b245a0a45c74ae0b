#pragma once
// Seedable pseudo-random generator (Park-Miller "minimal standard", multiplier 48271).
// The same seed gives the same sequence on every platform, so tests and replays can pin it.
// The engine's shared generator is FlxG::random; screens may also own their own.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class FlxRandom {
public:
    static constexpr std::int32_t MODULUS = 2147483647;  // 2^31 - 1

    // Without a seed the generator starts from a non-deterministic one.
    explicit FlxRandom(std::optional<std::int32_t> seed = std::nullopt);

    // The seed the sequence started from; setting it restarts the sequence. Out-of-range seeds are
    // folded into [1, MODULUS - 1].
    std::int32_t initialSeed() const { return initialSeed_; }
    void setInitialSeed(std::int32_t seed);
    // Restarts from a fresh non-deterministic seed and returns it.
    std::int32_t resetInitialSeed();
    // The generator's internal state; setting it continues the sequence from that point.
    std::int32_t currentSeed() const { return state_; }
    void setCurrentSeed(std::int32_t seed);

    // A real number in [min, max); the bounds may come in either order.
    double real(double min = 0.0, double max = 1.0);
    // A whole number in [min, max], both ends included; the bounds may come in either order.
    std::int32_t integer(std::int32_t min = 0, std::int32_t max = MODULUS);
    // True with the given chance in percent (a real in [0, 100) below `percent`).
    bool chance(double percent = 50.0);
    // An index in [0, count) with equal weights; -1 (with a trace line) when count is 0.
    int index(std::size_t count);

    // One element of a list with equal weights. An empty list gives a value-initialised element
    // and a trace line.
    template <typename T>
    T getObject(const std::vector<T>& list) {
        const int i = index(list.size());
        return i < 0 ? T{} : list[static_cast<std::size_t>(i)];
    }

private:
    // Next raw value in [1, MODULUS - 1].
    std::int32_t generate();
    static std::int32_t fold(std::int64_t seed);

    std::int32_t initialSeed_ = 1;
    std::int32_t state_ = 1;
};
