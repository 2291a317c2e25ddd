// Where a level number stands inside its block of `distance` levels towards the next present,
// and how full that block was before and after the last move. A level that is a multiple of
// the distance ends its block: with 5, level 5 fills the block 0..5 and level 6 starts 5..10.
#pragma once

namespace Wirra::Game {

class PresentProgress {
 public:
  // distance must be positive (std::invalid_argument otherwise): blocks are counted by it.
  PresentProgress(int distance, int value);

  // Moves to `value`: the block becomes the one `value` ends or lies in, Value is held inside
  // it, and OldValue/OldRate keep the previous value measured against the new block (so OldRate
  // leaves 0..1 when the previous value belonged to another block).
  void SetValue(int value);

  int Minimum() const { return _minimum; }  // where the block's fill is 0: the previous block's last level
  int Maximum() const { return _maximum; }  // the block's last level
  int OldValue() const { return _oldValue; }
  float OldRate() const { return _oldRate; }
  int Value() const { return _value; }
  float Rate() const { return _rate; }

 private:
  int _minimum = 0;
  int _maximum = 0;
  int _oldValue = 0;
  float _oldRate = 0;
  int _value = 0;
  float _rate = 0;
  int _distance;
};

}  // namespace Wirra::Game
