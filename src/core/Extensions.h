#pragma once
// Bridges between routines and tasks.
#include "engine/Routine.h"
#include "engine/Task.h"

namespace Kovalto::Extensions {

// Starts the routine on the static host; the task completes when it ends (faulted if it failed,
// cancelled if it was stopped), so asynchronous code can await a routine.
engine::Task ToTask(engine::Routine enumerator);

} // namespace Kovalto::Extensions
