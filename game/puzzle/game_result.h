#pragma once

#include <cstdint>

namespace Velmora::Main {

// How one play of a level ended. None: it was retried or abandoned.
enum class GameResult : int32_t { None = 0, Complete = 1, Fail = 2 };

}  // namespace Velmora::Main
