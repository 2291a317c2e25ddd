// Small utilities over sequences: a random element, lazy chunks and shuffles, safe indexing, and
// sums and averages of 3D vectors.
#pragma once

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

class SequenceExtensions {
 public:
  // A uniformly drawn element, or the default value when the sequence is empty.
  template <class Range, class T = std::ranges::range_value_t<Range>>
  static T RandomAt(const Range& source) {
    std::vector<T> items(std::begin(source), std::end(source));
    if (items.empty()) return T{};
    return items[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(items.size())))];
  }

  template <class T>
  class ChunkRange;
  // Consecutive pieces of `size` elements, the last possibly shorter, made as the result is
  // enumerated. A size of zero or less logs an error when enumeration starts and yields nothing.
  template <class Range, class T = std::ranges::range_value_t<Range>>
  static ChunkRange<T> Chunk(const Range& source, int size) {
    return ChunkRange<T>(std::vector<T>(std::begin(source), std::end(source)), size);
  }

  template <class T>
  class ShuffledRange;
  // The same elements in a fresh random order on every enumeration.
  template <class Range, class T = std::ranges::range_value_t<Range>>
  static ShuffledRange<T> Shuffle(const Range& source) {
    return ShuffledRange<T>(std::vector<T>(std::begin(source), std::end(source)));
  }

  template <class Range, class T = std::ranges::range_value_t<Range>>
  static T ElementAtOrDefault(const Range& source, int index, T defaultValue) {
    auto count = static_cast<int>(std::distance(std::begin(source), std::end(source)));
    if (index < 0 || index >= count) return defaultValue;
    return *std::next(std::begin(source), index);
  }

  template <class Range>
  static engine::Vec3 Sum(const Range& source) {
    engine::Vec3 sum(0);
    for (const engine::Vec3& v : source) sum += v;
    return sum;
  }

  template <class Range>
  static engine::Vec3 Average(const Range& source) {
    auto count = std::distance(std::begin(source), std::end(source));
    if (count == 0) return engine::Vec3(0);
    return Sum(source) / static_cast<float>(count);
  }

  template <class T>
  class ChunkRange {
   public:
    ChunkRange(std::vector<T> items, int size) : _items(std::move(items)), _size(size) {}

    class Iterator {
     public:
      using value_type = std::span<const T>;
      using difference_type = std::ptrdiff_t;
      Iterator() = default;
      Iterator(const std::vector<T>* items, size_t at, size_t size) : _items(items), _at(at), _size(size) {}
      std::span<const T> operator*() const {
        size_t n = std::min(_size, _items->size() - _at);
        return std::span<const T>(_items->data() + _at, n);
      }
      Iterator& operator++() {
        _at = std::min(_at + _size, _items->size());
        return *this;
      }
      Iterator operator++(int) {
        Iterator copy = *this;
        ++*this;
        return copy;
      }
      bool operator==(const Iterator& other) const { return _at == other._at; }

     private:
      const std::vector<T>* _items = nullptr;
      size_t _at = 0;
      size_t _size = 1;
    };

    Iterator begin() const {
      if (_size <= 0) {
        engine::Logger::Error("Chunk size <= 0 !!!");
        return end();
      }
      return Iterator(&_items, 0, static_cast<size_t>(_size));
    }
    Iterator end() const { return Iterator(&_items, _items.size(), _size > 0 ? static_cast<size_t>(_size) : 1); }

   private:
    std::vector<T> _items;
    int _size;
  };

  template <class T>
  class ShuffledRange {
   public:
    explicit ShuffledRange(std::vector<T> items) : _items(std::move(items)) {}
    // Each element gets a fresh 128-bit key; sorting by the keys gives the order.
    std::vector<T> Enumerate() const {
      std::vector<std::pair<std::array<uint64_t, 2>, size_t>> keyed;
      keyed.reserve(_items.size());
      auto& generator = engine::Random::Generator();
      for (size_t i = 0; i < _items.size(); ++i) keyed.push_back({{generator(), generator()}, i});
      std::sort(keyed.begin(), keyed.end());
      std::vector<T> result;
      result.reserve(_items.size());
      for (auto& [key, index] : keyed) result.push_back(_items[index]);
      return result;
    }

   private:
    std::vector<T> _items;
  };
};

class ListExtensions {
 public:
  template <class List, class Action>
  static void ForEach(List& list, Action&& action) {
    for (auto& item : list) action(item);
  }

  // Swaps every position with a randomly drawn one, front to back (one draw per element).
  template <class List>
  static void Shuffle(List& list) {
    int count = static_cast<int>(std::size(list));
    for (int i = 0; i < count; ++i) {
      int r = engine::Random::Range(0, count);
      using std::swap;
      swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(r)]);
    }
  }
};
