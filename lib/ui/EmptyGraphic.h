#pragma once
#include "engine/ui/EmptyGraphic.h"

namespace KestovaLib::Ui {

// The invisible hit area scenes use over parts of the screen that should take taps without
// drawing anything. The UI toolkit already has one; the library offers it under its own name.
using EmptyGraphic = Engine::EmptyGraphic;

}  // namespace KestovaLib::Ui
