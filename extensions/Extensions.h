#pragma once
#include <string>

#include "engine/BoxCollider.h"
#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/Transform.h"

namespace Game::Scripts::Extensions {

// Gives `to` the world position, world rotation and local scale of `from`, in this order; first
// the parent of `from` when `setParent`.
void SetValues(Engine::Transform& to, const Engine::Transform& from, bool setParent);
// A point of the rectangle, edges included; x is drawn first.
Engine::Vector2 GetRandomPoint(const Engine::Rect& rect);
// The text of RoundMult(val, mult): 3.14159 with 100 shows as 3.14.
std::string RoundFormat(float val, int mult);
// `time` in decimal, cut to its first `length` characters or padded in front with zeros:
// 5 with 2 gives 05, 123 with 2 gives 12, -5 with 3 gives 0-5. A negative length is refused.
std::string TimeFormat(int time, int length);
// True with chance `val`: always at 1 and above, never below 0.
bool RandomChance(float val);
float Difference(float val, float to);
// `val` rounded to a multiple of 1/mult, an exact half to the even neighbour: mult 100 rounds to
// hundredths, 0.25 with mult 10 gives 0.2.
float RoundMult(float val, float mult);
// Strictly inside the box: a point on a face is outside.
bool ContainsPoint(const Engine::BoxCollider& box, Engine::Vector3 point);

}  // namespace Game::Scripts::Extensions
