// Comparing two frame records piece by piece to find where their pictures can differ.
#include "engine/render/changed_area.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <span>
#include <unordered_map>
#include <vector>

namespace engine {

// Projects what differs between two frame records onto the screen and unites the results in one
// rectangle, or gives up and answers with the whole screen. FindChangedArea first checks what
// would invalidate the entire picture, then hands each pair of camera passes to CompareMeshes and
// CompareSprites, and last compares the UI as one long list. They all report to one Collector,
// which projects points to pixels and grows its rectangle through Add. Once the Collector is set
// to whole, it stays so and ignores further points.
void PixelRect::Add(const PixelRect& other) {
  if (other.Empty()) return;
  if (Empty()) {
    *this = other;
    return;
  }
  x0 = std::min(x0, other.x0);
  y0 = std::min(y0, other.y0);
  x1 = std::max(x1, other.x1);
  y1 = std::max(y1, other.y1);
}

namespace {

using Vertex = StreamBuffer::Vertex;

// Gathers the screen rectangle of points given in a space that `toClip` takes to clip space.
class Collector {
 public:
  Collector(int width, int height) : _width(width), _height(height) {}

  void Points(const Mat4& toClip, std::span<const Vec3> points) {
    if (_whole || points.empty()) return;
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Vec3& p : points) {
      Vec4 clip = toClip * Vec4(p, 1);
      // At or behind the eye a point has no place on the screen, and the clipped shape may
      // reach anywhere: the whole screen counts.
      if (!(clip.w > 1e-5f)) {
        // A NaN in w fails the comparison above as well and ends up here.
        _whole = true;
        return;
      }
      float x = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(_width);
      float y = (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(_height);
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
    // A pixel of margin round the edges, for the rasteriser's rounding and filtering.
    auto lo = [](float v, int size) { return static_cast<int>(std::clamp(std::floor(v) - 1, 0.0f, float(size))); };
    // The upper edge is exclusive, so it rounds up before the margin is added: 200.3 gives 202,
    // which makes 201 the last pixel covered, while `lo` turns 200.3 into 199. Clamping happens
    // while the value is still a float, so a huge coordinate never reaches the cast to int.
    auto hi = [](float v, int size) { return static_cast<int>(std::clamp(std::ceil(v) + 1, 0.0f, float(size))); };
    // A shape wholly off one side clamps to an empty rectangle, which Add ignores: x from -50 to
    // -10 gives 0 and 0.
    _rect.Add({lo(minX, _width), lo(minY, _height), hi(maxX, _width), hi(maxY, _height)});
  }

  // With every corner in front of the eye, the projected box lies within the bounds of its
  // projected corners, so eight points are enough.
  void Box(const Mat4& toClip, Vec3 min, Vec3 max) {
    Vec3 corners[8];
    // The bits of i choose the side on each axis: i = 5 takes max.x, min.y and max.z.
    for (int i = 0; i < 8; ++i) corners[i] = {i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z};
    Points(toClip, corners);
  }

  void Triangle(const Mat4& toClip, const Vertex* v) {
    Vec3 points[3] = {v[0].position, v[1].position, v[2].position};
    Points(toClip, points);
  }

  void SetWhole() { _whole = true; }
  ChangedArea Result() const {
    if (_whole) return {true, {0, 0, _width, _height}};
    return {false, _rect};
  }

 private:
  int _width, _height;
  bool _whole = false;
  PixelRect _rect;
};

// A run of sprite triangles as a list of triangles, each with the texture and mode it is drawn in.
struct Triangle {
  // Points into the record's own vertices, so the record must stay unchanged while the list is in
  // use. Equality compares the vertices themselves, not the pointers.
  const Vertex* v;
  GLuint texture;
  int mode;
  bool operator==(const Triangle& other) const {
    return texture == other.texture && mode == other.mode && v[0] == other.v[0] && v[1] == other.v[1] &&
           v[2] == other.v[2];
  }
};

void AppendTriangles(const FrameRecord& record, const FrameRecord::Sprites& sprites, std::vector<Triangle>& out) {
  // One or two vertices left over at the end form no triangle: a count of 7 gives two triangles.
  for (size_t i = sprites.first; i + 3 <= sprites.first + sprites.count; i += 3)
    out.push_back({&record.vertices[i], sprites.texture, sprites.mode});
}

// Triangles that differ between the two lists: index by index when they are as long, otherwise
// all between their common beginning and their common end.
void CompareTriangles(const std::vector<Triangle>& before, const std::vector<Triangle>& now, const Mat4& toClip,
                      Collector& changed) {
  if (before.size() == now.size()) {
    for (size_t i = 0; i < now.size(); ++i)
      if (!(before[i] == now[i])) {
        changed.Triangle(toClip, before[i].v);
        changed.Triangle(toClip, now[i].v);
      }
    return;
  }
  // The tail may not reach back into the head, or a triangle of the shorter list would be matched
  // twice. From A B C to A X B C, head is 1 and tail is 2, so only X is added.
  size_t shorter = std::min(before.size(), now.size()), head = 0, tail = 0;
  while (head < shorter && before[head] == now[head]) ++head;
  while (tail < shorter - head && before[before.size() - 1 - tail] == now[now.size() - 1 - tail]) ++tail;
  for (size_t i = head; i < before.size() - tail; ++i) changed.Triangle(toClip, before[i].v);
  for (size_t i = head; i < now.size() - tail; ++i) changed.Triangle(toClip, now[i].v);
}

void CompareSprites(const FrameRecord& before, const FrameRecord::Sprites& a, const FrameRecord& now,
                    const FrameRecord::Sprites& b, const Mat4& toClip, Collector& changed) {
  std::vector<Triangle> x, y;
  AppendTriangles(before, a, x);
  AppendTriangles(now, b, y);
  CompareTriangles(x, y, toClip, changed);
}

void CompareMeshes(const FrameRecord& before, const FrameRecord::CameraPass& a, const FrameRecord& now,
                   const FrameRecord::CameraPass& b, const MeshExtent& extent, Collector& changed) {
  // One matrix serves both the old and the new placement, because FindChangedArea gets here only
  // when the two passes have equal view projections.
  auto add = [&](int meshKey, const Mat4& model) {
    Vec3 min(0), max(0);
    if (extent(meshKey, min, max))
      changed.Box(b.viewProjection * model, min, max);
    else
      changed.SetWhole();
  };
  std::unordered_map<uint64_t, size_t> earlier;
  earlier.reserve(a.meshCount);
  // Stores indices into the whole `meshes` vector, as `matched` does. If an owner occurs twice,
  // emplace keeps its first mesh; the later one stays unmatched and is added by the last mesh
  // loop.
  for (size_t i = a.firstMesh; i < a.firstMesh + a.meshCount; ++i) earlier.emplace(before.meshes[i].owner, i);
  std::vector<bool> matched(before.meshes.size(), false);
  for (size_t i = b.firstMesh; i < b.firstMesh + b.meshCount; ++i) {
    const FrameRecord::Mesh& mesh = now.meshes[i];
    auto it = earlier.find(mesh.owner);
    if (it != earlier.end()) {
      // Marked before the equality test, so that an unchanged mesh is not taken for a removed one
      // below.
      matched[it->second] = true;
      if (before.meshes[it->second] == mesh) continue;
      add(before.meshes[it->second].meshKey, before.meshes[it->second].model);
    }
    add(mesh.meshKey, mesh.model);
  }
  // Meshes with no partner in the new frame still count, because what they covered has to be
  // painted over.
  for (size_t i = a.firstMesh; i < a.firstMesh + a.meshCount; ++i)
    if (!matched[i]) add(before.meshes[i].meshKey, before.meshes[i].model);

  std::span<const FrameRecord::Outline> x(before.outlines.data() + a.firstOutline, a.outlineCount);
  std::span<const FrameRecord::Outline> y(now.outlines.data() + b.firstOutline, b.outlineCount);
  // Outlines carry no owner to match them by, so a single difference adds all of them from both
  // frames.
  if (std::equal(x.begin(), x.end(), y.begin(), y.end())) return;
  for (const auto* outlines : {&x, &y})
    for (const FrameRecord::Outline& outline : *outlines) add(outline.meshKey, outline.model);
}

}  // namespace

PixelRect ScreenRectOf(const Mat4& toClip, Vec3 min, Vec3 max, int width, int height) {
  Collector box(width, height);
  box.Box(toClip, min, max);
  // The flag can be dropped, because a whole result carries the full screen as its rectangle.
  return box.Result().rect;
}

ChangedArea FindChangedArea(const FrameRecord& before, const FrameRecord& now, const MeshExtent& extent) {
  Collector changed(now.width, now.height);
  // Equal camera counts are also what makes indexing `before.cameras` with the same c valid in the
  // loop.
  if (before.width != now.width || before.height != now.height || before.cameras.size() != now.cameras.size())
    changed.SetWhole();
  for (size_t c = 0; c < now.cameras.size() && !changed.Result().whole; ++c) {
    const FrameRecord::CameraPass& a = before.cameras[c];
    const FrameRecord::CameraPass& b = now.cameras[c];
    if (a.background != b.background || a.viewProjection != b.viewProjection) {
      changed.SetWhole();
      break;
    }
    CompareMeshes(before, a, now, b, extent, changed);
    CompareSprites(before, a.worldTexts, now, b.worldTexts, b.viewProjection, changed);
    CompareSprites(before, a.particles, now, b.particles, b.viewProjection, changed);
  }
  std::vector<Triangle> x, y;
  // Batches are joined into one list, so a different split into batches makes no difference by
  // itself; each triangle carries its texture and mode.
  for (const FrameRecord::Sprites& batch : before.ui) AppendTriangles(before, batch, x);
  for (const FrameRecord::Sprites& batch : now.ui) AppendTriangles(now, batch, y);
  // The UI's vertices are in pixels already, drawn through this same projection.
  Mat4 ortho = glm::ortho(0.0f, static_cast<float>(now.width), 0.0f, static_cast<float>(now.height), -1.0f, 1.0f);
  CompareTriangles(x, y, ortho, changed);
  return changed.Result();
}

}  // namespace engine
