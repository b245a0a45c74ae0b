#pragma once
// Small helpers several screens share: difficulty names, data-file lines, number ranges.
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Value.h"

class CoolUtil : public eng::Object {
    ECLASS(CoolUtil, eng::Object)
public:
    static std::vector<std::string> difficultyArray;

    // Null when the index is outside the list.
    static std::optional<std::string> difficultyFromInt(int difficulty);
    // The lines of a text asset (whole text trimmed, split at "\n", each line trimmed). A missing
    // asset gives an empty list and a trace line naming it.
    static std::vector<std::string> coolTextFile(const std::string& path);
    static std::vector<std::string> coolStringFile(const std::string& text);
    // min, min + 1, ..., max - 1.
    static std::vector<int> numberArray(int max, int min = 0);
};
