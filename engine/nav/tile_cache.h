// Built navigation tiles kept for reuse. A tile's Detour data depends only on where the tile lies
// and on which of its cells (border included) are open, so a mesh that sees the same cells again
// (an agent lifted off the graph and put back, an obstacle returning to where it stood) can add
// a copy of the data it built then instead of running Recast once more. Bounded by bytes: the
// least recently used tiles go first. One cache may serve several meshes of the same settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class TileCache {
 public:
  struct Key {
    int tx = 0, tz = 0;
    std::vector<uint64_t> open;  // one bit per cell of the tile and its border, row by row
    bool operator==(const Key&) const = default;
  };
  using Data = std::vector<unsigned char>;
  struct Tile {
    // Detour's tile data as built; null or empty: nothing walkable. Shared with the one mesh
    // that may hold it in place: Detour links a tile afresh whenever it is added, so data a
    // mesh linked once serves the next as well as a clean copy.
    std::shared_ptr<Data> data;
    int polygons = 0;
    size_t Size() const { return data ? data->size() : 0; }
  };

  explicit TileCache(size_t maxBytes);

  // Meshes built with other settings give other tiles for the same key: a mesh names its own
  // settings here, and a cache told other settings than it holds forgets every tile.
  void Bind(const std::vector<float>& layout);
  // The tile built from these cells, or null; a hit counts as the tile's latest use.
  const Tile* Find(const Key& key);
  void Store(const Key& key, Tile tile);

  size_t Bytes() const { return _bytes; }
  size_t Tiles() const { return _entries.size(); }
  uint64_t Hits() const { return _hits; }
  uint64_t Misses() const { return _misses; }

 private:
  struct Hash {
    size_t operator()(const Key& key) const;
  };
  using Order = std::list<Key>;  // most recently used first
  struct Entry {
    Tile tile;
    Order::iterator use;
  };
  static size_t CostOf(const Key& key, const Tile& tile);

  size_t _maxBytes, _bytes = 0;
  std::vector<float> _layout;
  Order _order;
  std::unordered_map<Key, Entry, Hash> _entries;
  uint64_t _hits = 0, _misses = 0;
};

}  // namespace engine
