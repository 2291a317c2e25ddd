// The two power-ups the player can own and spend.
#pragma once

#include <cstdint>

namespace Velmora::Main {

enum class PowerUpsType : int32_t { Teleport = 0, Fly = 1 };

}  // namespace Velmora::Main
