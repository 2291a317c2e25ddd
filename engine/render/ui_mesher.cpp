// Image geometry, filled kinds included.
#include "engine/render/ui_mesher.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

// The point where a ray from the rect's centre at `angle` (radians, 0 = +x, counter-clockwise)
// leaves the rect.
Vec2 EdgePoint(const Rect& r, float angle) {
  Vec2 c = r.Center();
  Vec2 d(std::cos(angle), std::sin(angle));
  float tx = std::abs(d.x) > 1e-6f ? (r.width / 2) / std::abs(d.x) : 1e9f;
  float ty = std::abs(d.y) > 1e-6f ? (r.height / 2) / std::abs(d.y) : 1e9f;
  return c + d * std::min(tx, ty);
}

}  // namespace

void AppendImage(std::vector<StreamBuffer::Vertex>& out, const Image& image, const UiDrawItem& item, const Rect& r) {
  auto vertex = [&](Vec2 local) {
    Vec2 uv((local.x - r.x) / std::max(r.width, 1e-6f), 1 - (local.y - r.y) / std::max(r.height, 1e-6f));
    return StreamBuffer::Vertex{item.toScreen.Apply(Vec3(local, 0)), uv, item.color};
  };
  auto quad = [&](Rect q) {
    auto bl = vertex(q.Min()), tr = vertex(q.Max()), br = vertex({q.x + q.width, q.y}), tl = vertex({q.x, q.y + q.height});
    out.insert(out.end(), {bl, br, tr, bl, tr, tl});
  };
  float fill = image.type == ImageType::Filled ? image.FillAmount() : 1.0f;
  if (fill <= 0) return;
  if (image.type != ImageType::Filled || fill >= 1) {
    quad(r);
    return;
  }
  switch (image.fillMethod) {
    case FillMethod::Horizontal: {
      float w = r.width * fill;
      quad(image.fillOrigin == 1 ? Rect{r.x + r.width - w, r.y, w, r.height} : Rect{r.x, r.y, w, r.height});
      return;
    }
    case FillMethod::Vertical: {
      float h = r.height * fill;
      quad(image.fillOrigin == 1 ? Rect{r.x, r.y + r.height - h, r.width, h} : Rect{r.x, r.y, r.width, h});
      return;
    }
    case FillMethod::Radial360: {
      // Origins: 0 bottom, 1 right, 2 top, 3 left; a fan from the centre, clipped to the rect.
      static const float kStart[4] = {-glm::half_pi<float>(), 0, glm::half_pi<float>(), glm::pi<float>()};
      float start = kStart[std::clamp(image.fillOrigin, 0, 3)];
      float sweep = glm::two_pi<float>() * fill * (image.fillClockwise ? -1.0f : 1.0f);
      int steps = std::max(2, static_cast<int>(std::ceil(64 * fill)));
      Vec2 center = r.Center();
      for (int i = 0; i < steps; ++i) {
        float a0 = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
        float a1 = start + sweep * static_cast<float>(i + 1) / static_cast<float>(steps);
        out.insert(out.end(), {vertex(center), vertex(EdgePoint(r, a0)), vertex(EdgePoint(r, a1))});
      }
      return;
    }
  }
}

}  // namespace engine
