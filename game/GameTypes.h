#pragma once

// Makes the game's components known to scene files.
void RegisterGameTypes();
// Each part of the game registers its own components.
void RegisterStreamingTypes();
void RegisterEconomyTypes();
void RegisterFeelTypes();
