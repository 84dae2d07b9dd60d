#pragma once

namespace KestovaLib::Ui {

// Makes the orientation components and the UI helpers known to scene and template files.
void RegisterUiHelperTypes();

}  // namespace KestovaLib::Ui
