#pragma once
// The engine's error type for misuse that the caller must handle (script calls, reflection, enums).
// Expected failures of outside input are not thrown: they trace and fall back.
#include <stdexcept>
#include <string>

namespace eng {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace eng
