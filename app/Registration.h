#pragma once
// Registers every component type of every layer with the type registry, once, at start.
void RegisterAllTypes();
