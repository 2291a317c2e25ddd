// Readable C++ type names for log messages ("Wirra::Game::CompleteCanvas").
#pragma once

#include <string>
#include <typeinfo>

namespace engine {

std::string DemangledName(const std::type_info& type);

template <class T>
std::string TypeName() {
  return DemangledName(typeid(T));
}

}  // namespace engine
