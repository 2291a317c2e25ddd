// Gathering a frame from the world into its record, and the drawing passes that read only the record.
#include "engine/render/renderer.h"

#include "engine/core/log.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/fx/particle_system.h"
#include "engine/platform/json_asset.h"
#include "engine/render/shaders.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <span>

namespace engine {
namespace {

// Rounded boxes share a mesh per radius step of 0.05.
int MeshKey(const MeshRenderer& renderer) {
  int key = static_cast<int>(renderer.mesh) * 100;
  if (renderer.mesh == MeshKind::RoundedBox)
    key += static_cast<int>(std::lround(std::clamp(renderer.cornerRadius, 0.0f, 0.5f) * 20));
  return key;
}

MeshData BuildMesh(const MeshRenderer& renderer) {
  switch (renderer.mesh) {
    case MeshKind::Box:
      return MakeBox();
    case MeshKind::RoundedBox:
      return MakeRoundedBox(std::round(std::clamp(renderer.cornerRadius, 0.0f, 0.5f) * 20) / 20);
    case MeshKind::Cylinder:
      return MakeCylinder();
    case MeshKind::Plane:
      return MakePlane();
    case MeshKind::Sphere:
      return MakeSphere();
    case MeshKind::Custom:
      break;  // uploaded straight from the caller's mesh (see UploadMesh)
  }
  return MakeBox();
}

// Light from above, slightly behind and to the left of a top-down view, so box sides read.
const Vec3 kLightDirection = glm::normalize(Vec3(-0.35f, 1.0f, -0.45f));
const Vec3 kLightColor(0.75f);
const Vec3 kAmbient(0.42f);

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
  for (auto& [name, id] : _textures) glDeleteTextures(1, &id);
  if (_white) glDeleteTextures(1, &_white);
  if (_fontAtlas) glDeleteTextures(1, &_fontAtlas);
}

void Renderer::InitializeForWarmUp() {
  _blankAtlas = true;
  Initialize();
}

GlProgram& Renderer::Lit(bool instanced, bool textured) {
  GlProgram& lit = _lit[instanced][textured];
  if (!lit.Compiled()) {
    std::string variant = textured ? shaders::kLitTextured : shaders::kLitUntextured;
    std::string head = instanced ? shaders::kLitInstancedVertexHead : shaders::kLitVertexHead;
    lit = GlProgram(std::string("lit") + (instanced ? " instanced" : "") + (textured ? " textured" : ""),
                    variant + head + shaders::kLitVertexBody, variant + shaders::kLitFragment);
  }
  return lit;
}

void Renderer::Initialize() {
  // Only the variants the draws use: the plain ones wait until instancing is switched off, since
  // every program compiled here is paid for before the first frame (on a software rasteriser, on
  // each warm-up helper too).
  for (bool textured : {false, true}) Lit(_instanced, textured);
  _flat = GlProgram("flat", shaders::kFlatVertex, shaders::kFlatFragment);
  _sprite = GlProgram("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment);
  _stream = std::make_unique<StreamBuffer>();
  uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &_white);
  glBindTexture(GL_TEXTURE_2D, _white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  FontAtlas();
}

GLuint Renderer::TextureNamed(const std::string& name) {
  if (name.empty()) return _white;
  if (auto it = _textures.find(name); it != _textures.end()) return it->second;
  GLuint id = _white;
  auto file = AssetsFolder() / "textures" / (name + ".png");
  int w = 0, h = 0, channels = 0;
  if (stbi_uc* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4)) {
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    stbi_image_free(pixels);
  } else {
    Logger::Warning("texture '" + name + "' not found at " + file.string() + "; drawing plain colour");
  }
  _textures[name] = id;
  return id;
}

bool Renderer::Prepare(World& world, int width, int height) {
  _stats = {};
  _frame.Clear();
  _frame.width = width;
  _frame.height = height;
  if (!_keepSceneSearch) {
    _cameraSearch.Forget();
    _meshSearch.Forget();
    _particleSearch.Forget();
  }
  std::vector<Camera*> cameras = _cameraSearch.Find(world);
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  for (Camera* camera : cameras) {
    if (!camera->IsActiveAndEnabled()) continue;
    FrameRecord::CameraPass pass;
    pass.background = camera->backgroundColor;
    pass.viewProjection = camera->ViewProjection();
    RecordMeshes(world, *camera, pass);
    RecordWorldTexts(world, *camera, pass);
    RecordParticles(world, *camera, pass);
    _frame.cameras.push_back(pass);
  }
  RecordUi(world);
  ReleaseUnusedCustomMeshes();
  // Moving particles change the record anyway; a system with particles out is redrawn every
  // frame regardless, so nothing it shows can ever be missed.
  return !_drawnValid || _frame.particleCount > 0 || !(_frame == _drawn);
}

void Renderer::Render(World& world, int width, int height) {
  Prepare(world, width, height);
  DrawPrepared();
}

void Renderer::SetKeepStillLayer(bool on) {
  _keepStillLayer = on;
  _settled.Reset();
}

void Renderer::ClearPass(const FrameRecord::CameraPass& pass) {
  const Vec4& bg = pass.background;
  glClearColor(bg.r, bg.g, bg.b, bg.a);
  glClearStencil(0);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

bool Renderer::DrawMeshesOverKeptLayer(const FrameRecord::CameraPass& pass, GLuint target) {
  std::span<const FrameRecord::Mesh> meshes(_frame.meshes.data() + pass.firstMesh, pass.meshCount);
  const SettledMeshes::Plan& plan =
      _settled.Update({pass.viewProjection, pass.background, _frame.width, _frame.height}, meshes);
  if (!plan.useLayer) return false;
  if (!_layer) _layer = std::make_unique<LayerTarget>();
  bool ready = !plan.redrawLayer || _layer->Bind(_frame.width, _frame.height);
  if (ready && plan.redrawLayer) {
    ClearPass(pass);
    DrawMeshes(pass, MeshSet::Kept);
  }
  if (!ready || !_layer->CopyTo(target)) {
    _layerRefused = true;
    _settled.Reset();
    _layer.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    Logger::Message("the driver cannot keep a still layer; every mesh is drawn every frame");
    return false;
  }
  _stats.keptLayerRedrawn = plan.redrawLayer;
  _stats.keptMeshes = static_cast<int>(std::count(plan.inLayer.begin(), plan.inLayer.end(), true));
  DrawMeshes(pass, MeshSet::Live);
  return true;
}

FrameRecord Renderer::WarmUpRecord(int part) {
  auto wanted = [part](int p) { return part == kWarmUpAll || part == p; };
  FrameRecord warm;
  warm.width = _frame.width;
  warm.height = _frame.height;
  if (_meshes.find(0) == _meshes.end()) _meshes.emplace(0, GpuMesh(MakeBox()));
  FrameRecord::CameraPass pass;
  // Everything lands far to the right of the view: clipped away whole, no pixel drawn.
  pass.viewProjection = glm::translate(Mat4(1), Vec3(50, 0, 0)) * glm::scale(Mat4(1), Vec3(0.01f));
  // Parts 0-3: the untextured lit meshes with and without stencil and blending; 4-5: the textured
  // ones, with and without stencil (a textured mesh is always blended, see RecordMeshes); 6: the
  // outline hull; 7: labels and particles in the world; 8: the UI. One lit program a part, so
  // that the helpers can each take one first.
  int lit = 0;
  for (bool textured : {false, true})
    for (bool stencil : {false, true})
      for (bool blend : {false, true}) {
        if (textured && !blend) continue;
        if (!wanted(lit++)) continue;
        FrameRecord::Mesh mesh;
        mesh.texture = _white;
        mesh.textured = textured;
        mesh.blend = blend;
        mesh.stencil = stencil;
        warm.meshes.push_back(mesh);
      }
  pass.meshCount = warm.meshes.size();
  if (wanted(6)) {
    warm.outlines.push_back({});
    pass.outlineCount = 1;
  }
  for (int i = 0; i < 12; ++i) warm.vertices.push_back({Vec3(-1000, -1000, 0), Vec2(0), Vec4(1)});
  if (wanted(7)) {
    pass.worldTexts = {FontAtlas(), 1, 0, 3};
    pass.particles = {FontAtlas(), 2, 3, 3};
  }
  warm.cameras.push_back(pass);
  if (wanted(8)) warm.ui = {{FontAtlas(), 1, 6, 3}, {FontAtlas(), 2, 9, 3}};
  return warm;
}

void Renderer::WarmUp(int part) {
  FrameRecord warm = WarmUpRecord(part);
  std::swap(_frame, warm);
  _stream->Upload(_frame.vertices);
  const FrameRecord::CameraPass& pass = _frame.cameras.front();
  DrawMeshes(pass);
  DrawSprites(pass.worldTexts, pass.viewProjection, true);
  DrawSprites(pass.particles, pass.viewProjection, true);
  DrawUi();
  std::swap(_frame, warm);
}

void Renderer::WarmUpPart(int part, int width, int height) {
  _frame.width = width;
  _frame.height = height;
  glViewport(0, 0, width, height);
  WarmUp(part);
  glFinish();
}

void Renderer::DrawPrepared(bool targetHoldsLastFrame) {
  glViewport(0, 0, _frame.width, _frame.height);
  _stream->Upload(_frame.vertices);
  _stats.keptMeshes = 0;
  _stats.keptLayerRedrawn = false;
  _stats.meshesLeftOut = 0;
  // The layer is single-sampled and serves one camera's view; a multisampled target or a frame
  // of several cameras draws everything.
  GLint target = 0, samples = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  glGetIntegerv(GL_SAMPLES, &samples);
  bool layered = KeepsStillLayer() && _frame.cameras.size() == 1 && samples == 0;
  if (!layered) _settled.Reset();
  // The driver compiles its code for a combination of shader and drawing state the first time
  // a draw uses it, a stall of tens of milliseconds each on a software rasteriser. The second
  // frame (the first is already on screen) draws once, out of sight, in every state the
  // renderer uses, so no later frame stalls: not the first selected car's outline, nor the
  // first particles. (The still layer's first copy, a one-off stall of its own, is left to the
  // first screen that stands still, where a missed frame shows least.)
  _stats.warmedUp = false;
  if (_framesDrawn == 1 && _warmUp) {
    WarmUp(kWarmUpAll);
    _stats.warmedUp = true;
    _stream->Upload(_frame.vertices);
  }
  _stats.drawsSaved = 0;
  bool changedOnly = !KeepsStillLayer() && samples == 0 && _redrawChangedOnly;
  bool drawn = false;
  if (changedOnly && _targetKeepsFrames) {
    // The window's own buffer is the kept picture: no copy at all.
    _retainedValid = false;
    ChangedArea area = targetHoldsLastFrame && _drawnValid ? ChangedSinceDrawn()
                                                           : ChangedArea{true, {0, 0, _frame.width, _frame.height}};
    DrawChangedArea(area, static_cast<GLuint>(target));
    _stats.redrawnPixels = area.rect.Area();
    drawn = true;
  } else if (changedOnly && !_retainedRefused) {
    drawn = DrawChangedIntoKeptPicture(static_cast<GLuint>(target));
  }
  if (!drawn) {
    _retainedValid = false;
    _stats.redrawnPixels = static_cast<long long>(_frame.width) * _frame.height;
    DrawFrame(static_cast<GLuint>(target), layered);
  }
  _drawn = _frame;
  _drawnValid = true;
  ++_framesDrawn;
}

void Renderer::DrawFrame(GLuint target, bool layered) {
  // A whole frame still leaves out what lies wholly off the screen: most of the dressing round
  // the lot, on a narrow window.
  const bool whole = !_drawArea;
  if (whole && _skipOffScreen) _drawArea = PixelRect{0, 0, _frame.width, _frame.height};
  for (const FrameRecord::CameraPass& pass : _frame.cameras) {
    if (!layered || !DrawMeshesOverKeptLayer(pass, target)) {
      ClearPass(pass);
      DrawMeshes(pass);
    }
    DrawSprites(pass.worldTexts, pass.viewProjection, true);
    DrawSprites(pass.particles, pass.viewProjection, true);
  }
  if (_frame.cameras.empty()) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  DrawUi();
  if (whole) _drawArea.reset();
}

bool Renderer::DrawChangedIntoKeptPicture(GLuint target) {
  const int w = _frame.width, h = _frame.height;
  if (!_retained) _retained = std::make_unique<LayerTarget>();
  bool holds = _retainedValid && _drawnValid && _retained->Holds(w, h);
  if (!_retained->Bind(w, h)) {
    _retainedRefused = true;
    _retained.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    Logger::Message("the driver cannot keep the last picture; every frame is drawn whole");
    return false;
  }
  ChangedArea area = holds ? ChangedSinceDrawn() : ChangedArea{true, {0, 0, w, h}};
  DrawChangedArea(area, _retained->Framebuffer());
  _stats.redrawnPixels = area.rect.Area();
  if (!_retained->CopyColorTo(target)) {
    _retainedRefused = true;
    _retained.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    Logger::Message("the driver cannot copy the kept picture; every frame is drawn whole");
    return false;
  }
  _retainedValid = true;
  return true;
}

ChangedArea Renderer::ChangedSinceDrawn() const {
  return FindChangedArea(_drawn, _frame, [this](int key, Vec3& min, Vec3& max) {
    auto it = _meshes.find(key);
    if (it == _meshes.end()) return false;
    min = it->second.Min();
    max = it->second.Max();
    return true;
  });
}

void Renderer::DrawChangedArea(const ChangedArea& area, GLuint target) {
  if (area.rect.Empty()) return;
  if (!area.whole) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.rect.x0, area.rect.y0, area.rect.x1 - area.rect.x0, area.rect.y1 - area.rect.y0);
    _drawArea = area.rect;
  }
  DrawFrame(target, false);
  glDisable(GL_SCISSOR_TEST);
  _drawArea.reset();
}

int Renderer::CustomMeshKey(const std::shared_ptr<MeshData>& mesh) {
  auto it = _customKeys.find(mesh.get());
  if (it != _customKeys.end() && it->second.mesh.lock() == mesh) return it->second.key;
  if (it != _customKeys.end()) _meshes.erase(it->second.key);  // a freed mesh's address, reused
  int key = _nextCustomKey++;
  float radius = 0;
  for (const MeshVertex& v : mesh->vertices) radius = std::max(radius, glm::length(v.position));
  _customKeys[mesh.get()] = {mesh, key};
  _customRadii[key] = radius;
  return key;
}

void Renderer::UploadMesh(const MeshRenderer& renderer, int key) {
  ++_stats.meshesUploaded;
  if (renderer.mesh != MeshKind::Custom) {
    _meshes.emplace(key, GpuMesh(BuildMesh(renderer)));
    return;
  }
  // Straight from the caller's mesh: a copy of a lot's surroundings would be megabytes.
  MeshData& data = *renderer.customMesh;  // made by RecordMeshes' CustomMesh()
  if (data.freeAfterUpload && data.vertices.empty())
    Logger::Warning("mesh of '" + renderer.GetSceneObject().Name() + "' was freed by another renderer; not drawn here");
  _meshes.emplace(key, GpuMesh(data));
  if (!data.freeAfterUpload) return;
  std::vector<MeshVertex>().swap(data.vertices);
  std::vector<uint32_t>().swap(data.indices);
}

float Renderer::MeshRadius(int key) const {
  auto it = _customRadii.find(key);
  return it != _customRadii.end() ? it->second : 0.87f;  // the built-in meshes fit a unit cube
}

void Renderer::ReleaseUnusedCustomMeshes() {
  for (auto it = _customKeys.begin(); it != _customKeys.end();) {
    if (!it->second.mesh.expired()) {
      ++it;
      continue;
    }
    _meshes.erase(it->second.key);
    _customRadii.erase(it->second.key);
    it = _customKeys.erase(it);
    ++_stats.meshesReleased;
  }
}

void Renderer::RecordMeshes(World& world, const Camera& camera, FrameRecord::CameraPass& pass) {
  pass.firstMesh = _frame.meshes.size();
  pass.firstOutline = _frame.outlines.size();
  for (MeshRenderer* renderer : _meshSearch.Find(world)) {
    if (!renderer->IsActiveAndEnabled()) continue;
    if (!(camera.cullingMask & (1u << renderer->GetSceneObject().Layer()))) continue;
    if (renderer->mesh == MeshKind::Custom && !renderer->CustomMesh()) continue;
    int key = renderer->mesh == MeshKind::Custom ? CustomMeshKey(renderer->customMesh) : MeshKey(*renderer);
    if (_meshes.find(key) == _meshes.end()) UploadMesh(*renderer, key);
    Transform& t = renderer->GetTransform();
    FrameRecord::Mesh mesh;
    mesh.owner = reinterpret_cast<uintptr_t>(renderer);
    mesh.meshKey = key;
    mesh.model = t.LocalToWorld();
    mesh.color = renderer->material.color;
    mesh.texture = TextureNamed(renderer->material.texture);
    mesh.textured = mesh.texture != _white;
    // Outlined objects mark the stencil so their hull is only drawn around them. Others neither
    // test nor write it, so the stencil stage stays off for them: on a software rasteriser that
    // is per-pixel work saved.
    mesh.stencil = renderer->outline;
    // An opaque, untextured colour blends to exactly itself, so blending, which reads back every
    // covered pixel, is switched off for it.
    mesh.blend = mesh.textured || mesh.color.a < 1.0f;
    _frame.meshes.push_back(mesh);
    ++_stats.drawCalls;
    ++_stats.meshes;
    if (!renderer->outline) continue;
    // The hull: the mesh grown by the outline width on every axis.
    Vec3 size = glm::abs(t.LossyScale());
    Vec3 grow(1);
    for (int axis = 0; axis < 3; ++axis)
      grow[axis] = size[axis] > 1e-6f ? (size[axis] + 2 * renderer->outlineWidth) / size[axis] : 1;
    _frame.outlines.push_back({key, mesh.model * glm::scale(Mat4(1), grow), renderer->outlineColor});
    ++_stats.drawCalls;
  }
  // See-through meshes (shadows, glows, decals) go after every opaque one, so what lies under
  // them is already drawn when they blend over it. Opaque ones go by how far they reach from the
  // camera, nearest first, so the big ground and lot meshes come last: a pixel hidden behind
  // something already drawn fails the depth test before it is shaded, which on a software
  // rasteriser is most of a frame's cost.
  auto first = _frame.meshes.begin() + static_cast<std::ptrdiff_t>(pass.firstMesh);
  auto opaqueEnd =
      std::stable_partition(first, _frame.meshes.end(), [](const FrameRecord::Mesh& mesh) { return !mesh.blend; });
  const Vec3 eye = camera.GetTransform().Position();
  auto reach = [&](const FrameRecord::Mesh& mesh) {
    float scale = std::max(
        {glm::length(Vec3(mesh.model[0])), glm::length(Vec3(mesh.model[1])), glm::length(Vec3(mesh.model[2]))});
    return glm::distance(Vec3(mesh.model[3]), eye) + scale * MeshRadius(mesh.meshKey);
  };
  std::stable_sort(first, opaqueEnd,
                   [&](const FrameRecord::Mesh& a, const FrameRecord::Mesh& b) { return reach(a) < reach(b); });
  pass.meshCount = _frame.meshes.size() - pass.firstMesh;
  pass.outlineCount = _frame.outlines.size() - pass.firstOutline;
}

void Renderer::DrawMesh(const FrameRecord::CameraPass& pass, const GpuMesh& mesh, const Mat4& model) const {
  if (!_drawArea || mesh.Runs().empty()) return mesh.Draw();
  const Mat4 toClip = pass.viewProjection * model;
  mesh.DrawRuns([&](const GpuMesh::Run& run) {
    return ScreenRectOf(toClip, run.min, run.max, _frame.width, _frame.height).Overlaps(*_drawArea);
  });
}

bool Renderer::OutsideDrawnArea(const FrameRecord::CameraPass& pass, int meshKey, const Mat4& model) const {
  if (!_drawArea) return false;
  const GpuMesh& mesh = _meshes.at(meshKey);
  PixelRect box = ScreenRectOf(pass.viewProjection * model, mesh.Min(), mesh.Max(), _frame.width, _frame.height);
  return !box.Overlaps(*_drawArea);
}

template <class Wanted, class SetStencil, class SetBlend, class UseLit>
void Renderer::DrawMeshGroups(const FrameRecord::CameraPass& pass, Wanted&& wanted, SetStencil&& setStencil,
                              SetBlend&& setBlend, UseLit&& useLit) {
  _groupMeshes.clear();
  _slots.clear();
  for (size_t i = pass.firstMesh; i < pass.firstMesh + pass.meshCount; ++i) {
    if (!wanted(i)) continue;
    const FrameRecord::Mesh& mesh = _frame.meshes[i];
    const GpuMesh& gpu = _meshes.at(mesh.meshKey);
    const Mat4 toClip = pass.viewProjection * mesh.model;
    DrawSlot slot;
    slot.rect = ScreenRectOf(toClip, gpu.Min(), gpu.Max(), _frame.width, _frame.height);
    if (_drawArea && !slot.rect.Overlaps(*_drawArea)) {
      ++_stats.meshesLeftOut;
      continue;
    }
    slot.batch = static_cast<uint64_t>(static_cast<uint32_t>(mesh.meshKey)) << 32 |
                 static_cast<uint64_t>(mesh.texture) << 3 | (mesh.textured ? 4u : 0u) | (mesh.stencil ? 2u : 0u) |
                 (mesh.blend ? 1u : 0u);
    slot.ordered = mesh.blend || mesh.stencil;
    // A big mesh reaching only partly into the part drawn draws just its runs there, on its own.
    if (_drawArea)
      for (const GpuMesh::Run& run : gpu.Runs())
        if (!ScreenRectOf(toClip, run.min, run.max, _frame.width, _frame.height).Overlaps(*_drawArea)) {
          slot.alone = true;
          break;
        }
    _slots.push_back(slot);
    _groupMeshes.push_back(i);
  }
  GroupDraws(_slots, _groups);
  _instances.clear();
  for (size_t slot : _groups.order) {
    const FrameRecord::Mesh& mesh = _frame.meshes[_groupMeshes[slot]];
    _instances.push_back({mesh.model, glm::inverseTranspose(glm::mat3(mesh.model)), mesh.color});
  }
  if (!_instanceBuffer) _instanceBuffer = std::make_unique<InstanceBuffer>();
  _instanceBuffer->Upload(_instances);
  for (const DrawGroups::Group& group : _groups.groups) {
    const FrameRecord::Mesh& mesh = _frame.meshes[_groupMeshes[_groups.order[group.first]]];
    const GpuMesh& gpu = _meshes.at(mesh.meshKey);
    setStencil(mesh.stencil);
    setBlend(mesh.blend);
    useLit(mesh.textured);
    glBindTexture(GL_TEXTURE_2D, mesh.texture);
    gpu.UseInstances(_instanceBuffer->Buffer(), group.first * sizeof(MeshInstance));
    const auto count = static_cast<GLsizei>(group.count);
    _stats.drawsSaved += count - 1;
    if (count == 1 && _drawArea && !gpu.Runs().empty()) {
      const Mat4 toClip = pass.viewProjection * mesh.model;
      gpu.DrawRuns(
          [&](const GpuMesh::Run& run) {
            return ScreenRectOf(toClip, run.min, run.max, _frame.width, _frame.height).Overlaps(*_drawArea);
          },
          1);
    } else {
      gpu.Draw(count);
    }
  }
}

void Renderer::DrawMeshes(const FrameRecord::CameraPass& pass, MeshSet set) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Camera space looks down +Z with +X right, a mirror of GL's usual view, so faces wound
  // counter-clockwise seen from outside arrive clockwise on the screen.
  glFrontFace(GL_CW);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glStencilFunc(GL_ALWAYS, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glStencilMask(0xFF);
  // Switched per draw only when it changes.
  int stencilOn = -1, blendOn = -1;
  auto setStencil = [&](bool on) {
    if (stencilOn == static_cast<int>(on)) return;
    stencilOn = on;
    on ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
  };
  auto setBlend = [&](bool on) {
    if (blendOn == static_cast<int>(on)) return;
    blendOn = on;
    on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
  };

  GlProgram* current = nullptr;
  auto useLit = [&](bool textured) -> GlProgram& {
    GlProgram& lit = Lit(_instanced, textured);
    if (&lit == current) return lit;
    current = &lit;
    lit.Use();
    lit.Set("uViewProjection", pass.viewProjection);
    lit.Set("uLightDirection", kLightDirection);
    lit.Set("uLightColor", kLightColor);
    lit.Set("uAmbient", kAmbient);
    if (textured) lit.Set("uTexture", 0);
    return lit;
  };
  glActiveTexture(GL_TEXTURE0);
  const std::vector<bool>& kept = _settled.LastPlan().inLayer;
  auto wanted = [&](size_t i) { return set == MeshSet::All || kept[i - pass.firstMesh] == (set == MeshSet::Kept); };
  if (_instanced) {
    DrawMeshGroups(pass, wanted, setStencil, setBlend, useLit);
  } else {
    for (size_t i = pass.firstMesh; i < pass.firstMesh + pass.meshCount; ++i) {
      if (!wanted(i)) continue;
      const FrameRecord::Mesh& mesh = _frame.meshes[i];
      if (OutsideDrawnArea(pass, mesh.meshKey, mesh.model)) {
        ++_stats.meshesLeftOut;
        continue;
      }
      setStencil(mesh.stencil);
      GlProgram& lit = useLit(mesh.textured);
      lit.Set("uModel", mesh.model);
      lit.Set("uNormalMatrix", glm::inverseTranspose(glm::mat3(mesh.model)));
      lit.Set("uColor", mesh.color);
      setBlend(mesh.blend);
      glBindTexture(GL_TEXTURE_2D, mesh.texture);
      DrawMesh(pass, _meshes.at(mesh.meshKey), mesh.model);
    }
  }

  if (pass.outlineCount > 0 && set != MeshSet::Kept) {
    // Drawn only where the object itself is not, and not hidden by what stands in front of it.
    _flat.Use();
    _flat.Set("uViewProjection", pass.viewProjection);
    setStencil(true);
    setBlend(true);
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    glStencilMask(0x00);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (size_t i = pass.firstOutline; i < pass.firstOutline + pass.outlineCount; ++i) {
      const FrameRecord::Outline& outline = _frame.outlines[i];
      if (OutsideDrawnArea(pass, outline.meshKey, outline.model)) {
        ++_stats.meshesLeftOut;
        continue;
      }
      _flat.Set("uModel", outline.model);
      _flat.Set("uColor", outline.color);
      DrawMesh(pass, _meshes.at(outline.meshKey), outline.model);
    }
    glDepthMask(GL_TRUE);
  }
  glStencilMask(0xFF);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
}

void Renderer::RecordParticles(World& world, const Camera& camera, FrameRecord::CameraPass& pass) {
  std::vector<StreamBuffer::Vertex>& vertices = _frame.vertices;
  size_t first = vertices.size();
  Quat cameraRotation = camera.GetTransform().Rotation();
  Vec3 right = cameraRotation * kRight, up = cameraRotation * kUp;
  for (ParticleSystem* system : _particleSearch.Find(world)) {
    if (!system->IsActiveAndEnabled() || system->Particles().empty()) continue;
    Mat4 toWorld = system->SimulationToWorld();
    for (const Particle& p : system->Particles()) {
      Vec3 center = Vec3(toWorld * Vec4(p.position, 1));
      float half = p.size / 2;
      float angle = glm::radians(p.rotation);
      Vec3 r = (right * std::cos(angle) + up * std::sin(angle)) * half;
      Vec3 u = (up * std::cos(angle) - right * std::sin(angle)) * half;
      Vec3 a = center - r - u, b = center + r - u, c = center + r + u, d = center - r + u;
      vertices.push_back({a, {0, 0}, p.color});
      vertices.push_back({b, {1, 0}, p.color});
      vertices.push_back({c, {1, 1}, p.color});
      vertices.push_back({a, {0, 0}, p.color});
      vertices.push_back({c, {1, 1}, p.color});
      vertices.push_back({d, {0, 1}, p.color});
      ++_stats.particles;
      ++_frame.particleCount;
    }
  }
  if (vertices.size() == first) return;
  // Round dots compute their shape and sample nothing; the atlas is bound for them only so that
  // they share the labels' shader variant.
  pass.particles = {FontAtlas(), 2, first, vertices.size() - first};
  ++_stats.drawCalls;
}

// Labels and particles: blended over the meshes, hidden behind them, writing no depth.
void Renderer::DrawSprites(const FrameRecord::Sprites& sprites, const Mat4& viewProjection, bool depthTest) {
  if (sprites.count == 0) return;
  depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  _sprite.Use();
  _sprite.Set("uViewProjection", viewProjection);
  _sprite.Set("uMode", sprites.mode);
  _sprite.Set("uTexture", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sprites.texture);
  _stream->DrawUploaded(sprites.first, sprites.count);
  glDepthMask(GL_TRUE);
}

}  // namespace engine

// ---------------------------------------------------------------------------------------------
// Text and the UI

#include "engine/render/text_mesher.h"
#include "engine/render/ui_mesher.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

GLuint Renderer::FontAtlas() {
  if (_fontAtlas) return _fontAtlas;
  const auto& atlas = RendererFontAtlas();
  // A warm-up renderer needs a texture of the atlas's size and kind only, not its glyphs.
  const std::vector<uint8_t> pixels = _blankAtlas ? std::vector<uint8_t>() : RendererFontAtlasPixels();
  glGenTextures(1, &_fontAtlas);
  glBindTexture(GL_TEXTURE_2D, _fontAtlas);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
               pixels.empty() ? nullptr : pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return _fontAtlas;
}

void Renderer::RecordWorldTexts(World& world, const Camera& camera, FrameRecord::CameraPass& pass) {
  const auto& labels = WorldText::ActiveLabels(world);
  if (labels.empty()) return;
  std::vector<StreamBuffer::Vertex>& vertices = _frame.vertices;
  size_t first = vertices.size();
  for (WorldText* label : labels) {
    if (label->text.empty() || !label->IsActiveAndEnabled()) continue;
    const Font& font = Font::Default();
    auto lines = BreakTextLines(font, label->text, label->size, 0);
    float lineHeight = font.LineHeight(label->size);
    float width = 0;
    for (auto& line : lines) width = std::max(width, line.width);
    float height = lineHeight * static_cast<float>(lines.size());
    // The label's box is placed so that the anchor point sits where the alignment says.
    int column = static_cast<int>(label->alignment) % 3, row = static_cast<int>(label->alignment) / 3;
    Rect box{-width * 0.5f * static_cast<float>(column), -height * (1 - 0.5f * static_cast<float>(row)), width, height};
    Vec3 anchor = label->AnchorPosition();
    Quat rotation = label->DrawRotation(&camera);
    auto place = [&](Vec2 p) { return anchor + rotation * Vec3(p, 0); };
    for (size_t i = 0; i < lines.size(); ++i) {
      Vec2 origin = TextLineOrigin(font, label->size, lineHeight, label->alignment, box, lines[i], i, lines.size());
      AppendTextLine(vertices, font, std::string_view(label->text).substr(lines[i].begin, lines[i].length), label->size,
                     origin, label->color, place);
    }
  }
  if (vertices.size() == first) return;
  pass.worldTexts = {FontAtlas(), 1, first, vertices.size() - first};
  ++_stats.drawCalls;
}

void Renderer::RecordUi(World& world) {
  auto canvases = Canvas::RootCanvasesInDrawOrder(world);
  if (canvases.empty()) return;
  std::vector<StreamBuffer::Vertex>& vertices = _frame.vertices;
  // Consecutive items with the same texture and mode go out in one draw.
  FrameRecord::Sprites batch{0, -1, vertices.size(), 0};
  auto flush = [&] {
    batch.count = vertices.size() - batch.first;
    if (batch.count == 0) return;
    _frame.ui.push_back(batch);
    ++_stats.drawCalls;
    batch.first = vertices.size();
  };
  auto use = [&](GLuint texture, int mode) {
    if (texture != batch.texture || mode != batch.mode) {
      flush();
      batch.texture = texture;
      batch.mode = mode;
    }
  };

  std::vector<UiDrawItem> items;
  for (Canvas* canvas : canvases) {
    items.clear();
    canvas->CollectDrawItems(items);
    for (const UiDrawItem& item : items) {
      ++_stats.uiItems;
      if (auto* image = dynamic_cast<const Image*>(item.graphic)) {
        GLuint texture =
            image->sprite.empty() || image->sprite == "circle" ? _white : TextureNamed("sprites/" + image->sprite);
        size_t start = vertices.size();
        if (image->sprite == "circle") {
          use(FontAtlas(), 2);
        } else if (texture == _white) {
          // Plain colour, with the labels' atlas and in their draw: one shader variant for all
          // of the UI on a software rasteriser, and plain panels and their labels in one draw.
          // A texel coordinate below zero tells the shader to look nothing up: a panel's
          // pixels then cost no filtered lookup each.
          use(FontAtlas(), 1);
        } else {
          use(texture, 0);
        }
        AppendImage(vertices, *image, item, item.rect);
        if (texture == _white && image->sprite != "circle")
          for (size_t v = start; v < vertices.size(); ++v) vertices[v].uv = Vec2(-1);
      } else if (auto* constText = dynamic_cast<const Text*>(item.graphic)) {
        auto* text = const_cast<Text*>(constText);  // line layout is cached on first use
        use(FontAtlas(), 1);
        const auto& lines = text->Lines();
        for (size_t i = 0; i < lines.size(); ++i) {
          std::string_view content(text->GetText());
          AppendTextLine(vertices, text->GetFont(), content.substr(lines[i].begin, lines[i].length), text->FontSize(),
                         text->LineOrigin(i), item.color, [&](Vec2 p) { return item.toScreen.Apply(Vec3(p, 0)); });
        }
      }
    }
  }
  flush();
}

void Renderer::DrawUi() {
  if (_frame.ui.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  _sprite.Use();
  _sprite.Set("uViewProjection",
              glm::ortho(0.0f, static_cast<float>(_frame.width), 0.0f, static_cast<float>(_frame.height), -1.0f, 1.0f));
  _sprite.Set("uTexture", 0);
  glActiveTexture(GL_TEXTURE0);
  for (const FrameRecord::Sprites& batch : _frame.ui) {
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    _sprite.Set("uMode", batch.mode);
    _stream->DrawUploaded(batch.first, batch.count);
  }
}

}  // namespace engine
