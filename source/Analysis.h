#pragma once
// The lane presses of one play, in the order they came.
#include <memory>
#include <vector>

#include "core/Object.h"

class Ana;

class Analysis : public eng::Object {
    ECLASS(Analysis, eng::Object)
public:
    Analysis() = default;

    std::vector<std::shared_ptr<Ana>> anaArray;
};
