#pragma once
#include <cstddef>

namespace Testing {
// Heap allocations made through operator new since the program started (this binary replaces it).
std::size_t Allocations();
}  // namespace Testing
