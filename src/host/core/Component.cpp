/*
 * Passes a component's changes on to the current engine, which hears of enabling and runs its
 * routines.
 */
#include "host/core/Component.h"

#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/core/Registry.h"

namespace qv {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the engine is told, so the callback already sees the new value.
    enabled_ = enabled;
    Engine::current().OnEnabledChanged(this);
}

std::string_view Component::className() const {
    // Because typeid looks at the object itself, a derived component reports its own registered
    // name.
    const ClassInfoBase* info = Registry::FindByType(typeid(*this));
    return info ? std::string_view(info->name) : std::string_view("Component");
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner_->activeInHierarchy() || destroying_) {
        Log::Warning("routine not started: '" + owner_->path() + "' is inactive or being destroyed");
        return {};
    }
    return Engine::current().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { Engine::current().routines().Stop(handle); }

void Component::StopAllRoutines() { Engine::current().routines().StopAll(this); }

}  // namespace qv
