// Everything a coroutine of the game needs: tasks, awaitables, races and cancellation.
#pragma once

#include "engine/async/awaitables.h"
#include "engine/async/scheduler.h"
#include "engine/async/task.h"
#include "engine/async/when_any.h"
#include "engine/core/cancellation.h"
