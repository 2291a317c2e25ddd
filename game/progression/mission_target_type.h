// What a mission counts.
#pragma once

#include <cstdint>

namespace Velmora::Main {

enum class MissionTargetType : int32_t { Star = 0 };

}  // namespace Velmora::Main

namespace Velmora {
using Main::MissionTargetType;
}  // namespace Velmora
