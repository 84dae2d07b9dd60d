#pragma once

// Makes the game's components known to scene files.
void RegisterGameTypes();
