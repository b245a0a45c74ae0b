#pragma once
// Comparators for FlxTypedGroup::sort and plain lists: each returns a negative number when the
// first item goes first, positive when the second does, 0 when equal (the sort is stable).
#include <memory>

#include "flixel/FlxGroup.h"

struct FlxSort {
    static constexpr FlxSortOrder ASCENDING = FlxSortOrder::ASCENDING;
    static constexpr FlxSortOrder DESCENDING = FlxSortOrder::DESCENDING;

    // ASCENDING puts the smaller value first, DESCENDING the larger.
    static int byValues(FlxSortOrder order, double value1, double value2) {
        if (value1 < value2) return int(order);
        if (value1 > value2) return -int(order);
        return 0;
    }

    // By the objects' y (anything with a numeric `y` member held by shared_ptr, e.g. FlxObject).
    // Usable directly as group.sort(FlxSort::byY, FlxSort::DESCENDING).
    static constexpr auto byY = [](FlxSortOrder order, const auto& a, const auto& b) {
        return byValues(order, a->y, b->y);
    };
};
