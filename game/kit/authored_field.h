// Screens read editor-set references that a broken scene may have left empty; this turns such a
// hole into a clear error naming the screen and the field instead of a null dereference.
#pragma once

#include "engine/core/ref.h"

#include <stdexcept>
#include <string>

namespace Wirra::Game {

template <class T>
T& RequireAuthored(const engine::Ref<T>& field, const char* owner, const char* fieldName) {
  if (T* target = field.Get()) return *target;
  throw std::logic_error(std::string(owner) + "." + fieldName + " is not set in the scene");
}

}  // namespace Wirra::Game
