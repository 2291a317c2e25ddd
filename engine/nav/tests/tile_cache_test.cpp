// Tiles taken from the cache against tiles built afresh: after every random change a mesh with
// a cache (roomy, or so small it keeps evicting) must hold exactly the polygons and links of one
// without, while another mesh on the same cache rebuilds all its tiles; and a graph with a
// cache, rebuilt on the same cache halfway, must search exactly like one without.
#include "engine/nav/tile_mesh.h"
#include "nav_fixture.h"

#include <recastnavigation/DetourNavMesh.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace engine;
using namespace engine::testing;

namespace {

// Every tile's vertices and polygons, as plain numbers.
std::vector<float> PolygonsOf(const TileMesh& mesh, int tilesX, int tilesZ) {
  std::vector<float> out;
  for (int tz = 0; tz < tilesZ; ++tz)
    for (int tx = 0; tx < tilesX; ++tx) {
      const dtMeshTile* tile = mesh.Nav()->getTileAt(tx, tz, 0);
      out.push_back(tile ? static_cast<float>(tile->header->polyCount) : -1.0f);
      if (!tile) continue;
      out.insert(out.end(), tile->verts, tile->verts + 3 * tile->header->vertCount);
      for (int p = 0; p < tile->header->polyCount; ++p) {
        const dtPoly& poly = tile->polys[p];
        out.push_back(poly.vertCount);
        for (int v = 0; v < poly.vertCount; ++v) out.push_back(poly.verts[v]);
        for (int v = 0; v < poly.vertCount; ++v) out.push_back(poly.neis[v]);
        // The links Detour made, in its order, with the polygons they name (salt included).
        for (unsigned int l = poly.firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
          const dtLink& link = tile->links[l];
          const auto ref = static_cast<uint64_t>(link.ref);
          for (int shift = 0; shift < 64; shift += 16) out.push_back(static_cast<float>((ref >> shift) & 0xffff));
          out.push_back(link.edge);
        }
      }
    }
  return out;
}

class TileCacheTest : public ::testing::TestWithParam<size_t> {};

TEST_P(TileCacheTest, CachedMeshHoldsTheSamePolygonsAsOneBuiltAfresh) {
  const int width = 90, height = 100;
  BlockedGrid plain(width, height, {-3.5f, -4}, 0.08f), cached = plain;
  TileMesh::Settings settings;
  settings.origin = Vec3(-3.5f, -1, -4);
  settings.cellSize = 0.08f;
  settings.top = 4;
  settings.groundSpan = 10;
  settings.walkableHeight = 20;
  // c shares b's cache and rebuilds every tile each step, so the tiles it finds are mostly the
  // ones b holds: it must link copies of them, never b's own.
  TileMesh a, b, c;
  ASSERT_TRUE(a.Init(plain, settings));
  ASSERT_TRUE(b.Init(cached, settings));
  ASSERT_TRUE(c.Init(cached, settings));
  auto cache = std::make_shared<TileCache>(GetParam());
  b.SetCache(cache);
  c.SetCache(cache);
  const int tilesX = (width + a.TileSide() - 1) / a.TileSide(), tilesZ = (height + a.TileSide() - 1) / a.TileSide();

  // A handful of cars that drive between a few places, so the same cells come back often.
  std::mt19937 random{11};
  std::uniform_int_distribution<int> place(0, 5), car(0, 4), turn(0, 3);
  auto cover = [&](int p, int t) {
    OrientedBox box;
    box.center = Vec3(-2.5f + static_cast<float>(p), 0.5f, -3 + 1.2f * static_cast<float>(p));
    box.halfExtents = Vec3(0.45f, 0.5f, 0.9f);
    box.rotation = EulerToQuat({0, 30.0f * static_cast<float>(t), 0});
    return plain.Cover(Footprint::OfBox(box), 0.5f);
  };
  std::vector<CellRuns> cars;
  for (int i = 0; i < 5; ++i) cars.push_back(cover(place(random), turn(random)));
  for (const CellRuns& cells : cars) {
    plain.Add(cells);
    cached.Add(cells);
  }
  for (int step = 0; step < 80; ++step) {
    if (step > 0) {
      CellRuns& moved = cars[static_cast<size_t>(car(random))];
      std::vector<CellRect> flipped;
      plain.Remove(moved, &flipped);
      cached.Remove(moved);
      moved = cover(place(random), turn(random));
      plain.Add(moved, &flipped);
      cached.Add(moved);
      for (const CellRect& cells : flipped) {
        a.Touch(cells);
        b.Touch(cells);
      }
    }
    ASSERT_TRUE(a.Update(plain));
    ASSERT_TRUE(b.Update(cached));
    c.TouchAll();
    ASSERT_TRUE(c.Update(cached));
    ASSERT_EQ(a.PolygonCount(), b.PolygonCount()) << "step " << step;
    ASSERT_EQ(PolygonsOf(a, tilesX, tilesZ), PolygonsOf(b, tilesX, tilesZ)) << "step " << step;
    ASSERT_EQ(c.PolygonCount(), a.PolygonCount()) << "step " << step;
  }
  EXPECT_GT(cache->Hits(), 0u);
  EXPECT_LE(cache->Bytes(), GetParam());
}

// Room for every tile, and room for only a few (most lookups miss, entries keep being evicted).
INSTANTIATE_TEST_SUITE_P(Sizes, TileCacheTest, ::testing::Values(size_t{64} << 20, size_t{40000}));

TEST(TileCacheBindTest, OtherSettingsForgetTheTiles) {
  TileCache cache(1 << 20);
  cache.Bind({1, 2});
  TileCache::Key key{0, 0, {7}};
  cache.Store(key, {std::make_shared<TileCache::Data>(TileCache::Data{1, 2, 3}), 1});
  cache.Bind({1, 2});
  ASSERT_NE(cache.Find(key), nullptr);
  cache.Bind({1, 3});
  EXPECT_EQ(cache.Find(key), nullptr);
  EXPECT_EQ(cache.Bytes(), 0u);
}

class CachedGraphTest : public NavFixture {};

TEST_F(CachedGraphTest, SearchesLikeAGraphWithoutCacheAfterEveryChange) {
  auto cache = std::make_shared<TileCache>(size_t{64} << 20);
  auto makeCached = [&] {
    NavGraph& cached = world.CreateObject("cached").AddComponent<NavGraph>();
    cached.obstacleMask = graph->obstacleMask;
    cached.tileCache = cache;
    return &cached;
  };
  NavGraph* cached = makeCached();
  std::mt19937 random{5};
  std::uniform_real_distribution<float> along(-1, 1);
  std::uniform_int_distribution<int> pick(0, 5), spot(0, 7);
  // Cars that park in one of a few spots, at one of two headings, and sometimes leave the graph.
  auto spotOf = [](int s) { return Vec3(-2.6f + 1.7f * static_cast<float>(s % 4), 0.5f, s < 4 ? -2.2f : 2.0f); };
  std::vector<BoxCollider*> cars;
  for (int i = 0; i < 6; ++i) cars.push_back(&AddBox(spotOf(i), {0.9f, 1, 1.8f}, 0, kCarLayer));
  for (int step = 0; step < 60; ++step) {
    BoxCollider* car = cars[static_cast<size_t>(pick(random))];
    SceneObject& object = car->GetSceneObject();
    std::vector<Collider*> ignored;
    if (step % 3 == 2) {
      ignored.push_back(car);
    } else {
      object.GetTransform().SetPosition(spotOf(spot(random)));
      object.GetTransform().SetRotation(EulerToQuat({0, step % 2 ? 180.0f : 0.0f, 0}));
    }
    if (step == 30) {  // a new stage's graph on the same cache
      world.DestroyImmediate(cached->GetSceneObject());
      cached = makeCached();
    }
    Physics::SyncTransforms();
    graph->Scan(ignored);
    cached->Scan(ignored);
    for (int i = 0; i < 10; ++i) {
      Vec3 a{along(random) * 3.4f, 0, along(random) * 3.9f}, b{along(random) * 3.4f, 0, along(random) * 3.9f};
      NavPath plain = graph->FindPath(a, b), reused = cached->FindPath(a, b);
      ASSERT_EQ(plain.vectorPath, reused.vectorPath) << "step " << step;
      ASSERT_EQ(plain.partial, reused.partial);
      ASSERT_EQ(plain.error, reused.error);
    }
  }
  EXPECT_GT(cache->Hits(), cache->Misses());
}

}  // namespace
