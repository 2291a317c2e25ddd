// Event streams in one include.
#pragma once

#include "engine/rx/frame_streams.h"
#include "engine/rx/observable.h"
#include "engine/rx/subject.h"
