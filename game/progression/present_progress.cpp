#include "game/progression/present_progress.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Wirra::Game {

PresentProgress::PresentProgress(int distance, int value) : _oldValue(value), _value(value), _distance(distance) {
  if (distance <= 0)
    throw std::invalid_argument("a present comes every few levels: the distance must be positive, not " +
                                std::to_string(distance));
}

void PresentProgress::SetValue(int value) {
  int old = _value;
  // Integer division truncates towards zero, which puts a multiple of the distance at the end
  // of its block rather than the start of the next.
  int block = (value - 1) / _distance;
  _minimum = block * _distance;
  _maximum = (block + 1) * _distance;
  _value = std::clamp(value, _minimum, _maximum);
  _oldValue = old;
  _rate = static_cast<float>(_value - _minimum) / static_cast<float>(_distance);
  _oldRate = static_cast<float>(old - _minimum) / static_cast<float>(_distance);
}

}  // namespace Wirra::Game
