#pragma once
#include <cstddef>

namespace Engine::Testing {

// Heap allocations made by this process so far (every form of operator new is counted).
std::size_t AllocationCount();

}  // namespace Engine::Testing
