// The tile cache's lookups and its least-recently-used bound.
#include "engine/nav/tile_cache.h"

namespace engine {

// A map from key to tile is paired with a list of the same keys, each entry holding an iterator to
// its list node. Find moves a hit to the front; Store inserts there and evicts from the back until
// the bytes fit.
TileCache::TileCache(size_t maxBytes) : _maxBytes(maxBytes) {}

size_t TileCache::Hash::operator()(const Key& key) const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(static_cast<uint32_t>(key.tx));
  mix(static_cast<uint32_t>(key.tz));
  // Multiplying carries bits only upward, so the shift lets a word's high bits reach the low ones.
  for (uint64_t word : key.open) mix(word ^ (word >> 29));
  return static_cast<size_t>(h ^ (h >> 32));
}

// Map and list each hold the key: 21 words without data cost 21 * 8 * 2 + 128 = 464.
size_t TileCache::CostOf(const Key& key, const Tile& tile) {
  // The data itself, the key's bits and about what the map and the list spend on an entry.
  return tile.Size() + key.open.size() * sizeof(uint64_t) * 2 + 128;
}

void TileCache::Bind(const std::vector<float>& layout) {
  if (layout == _layout) return;
  _layout = layout;
  _entries.clear();
  _order.clear();
  _bytes = 0;
}

// A later Store or Bind may drop the tile behind the returned pointer.
const TileCache::Tile* TileCache::Find(const Key& key) {
  auto it = _entries.find(key);
  if (it == _entries.end()) {
    ++_misses;
    return nullptr;
  }
  ++_hits;
  // Splicing relinks the node without copying the key, and the stored iterator stays valid.
  _order.splice(_order.begin(), _order, it->second.use);
  return &it->second.tile;
}

void TileCache::Store(const Key& key, Tile tile) {
  const size_t cost = CostOf(key, tile);
  // Letting this in would evict everything, itself included.
  if (cost > _maxBytes) return;
  auto [it, added] = _entries.try_emplace(key);
  if (!added) {
    // Subtract the old tile's cost before it is overwritten, or the total drifts.
    _bytes -= CostOf(key, it->second.tile);
    _order.erase(it->second.use);
  }
  _order.push_front(key);
  it->second.tile = std::move(tile);
  it->second.use = _order.begin();
  _bytes += cost;
  while (_bytes > _maxBytes && !_order.empty()) {
    auto last = _entries.find(_order.back());
    _bytes -= CostOf(last->first, last->second.tile);
    _entries.erase(last);
    _order.pop_back();
  }
}

}  // namespace engine
