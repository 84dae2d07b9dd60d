#pragma once

// Makes the game's components known to scene files.
void RegisterGameTypes();
// The same in parts, in the same order, for a start that lets the page breathe between them.
constexpr int kGameTypeParts = 4;
void RegisterGameTypesPart(int part);
// Each part of the game registers its own components.
void RegisterStreamingTypes();
void RegisterEconomyTypes();
void RegisterFeelTypes();
