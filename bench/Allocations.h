#pragma once

namespace Bench {
// Heap allocations made by the process so far: a steady frame's case compares it before and after.
long Allocations();
}  // namespace Bench
