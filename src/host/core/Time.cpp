/*
 * Forwards each call to the current engine's clock and keeps no state of its own.
 */
#include "host/core/Time.h"

#include <algorithm>

#include "host/core/Engine.h"

namespace qv {

float Time::deltaTime() { return Engine::current().clock().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::current().clock().unscaledDeltaTime; }
double Time::time() { return Engine::current().clock().time; }
double Time::unscaledTime() { return Engine::current().clock().unscaledTime; }
float Time::timeScale() { return Engine::current().clock().timeScale; }
// Negative scales become 0, so game time can stop but not run backwards. NaN gives 0 too, as max
// keeps its first argument.
void Time::SetTimeScale(float scale) { Engine::current().clock().timeScale = std::max(0.0f, scale); }
float Time::fixedDeltaTime() { return Engine::current().clock().fixedDeltaTime; }
std::int64_t Time::frameCount() { return Engine::current().clock().frameCount; }

}  // namespace qv
