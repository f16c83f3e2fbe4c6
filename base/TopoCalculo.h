#pragma once

// Small rules of arithmetic that several layers share, written once.

#include <cstddef>
#include <cstdint>

// π as a double: every conversion between degrees and radians uses this one value.
inline constexpr double kPi = 3.141592653589793;
