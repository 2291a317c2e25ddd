// Draws the loaded scenes: every active camera's view (lit meshes, outlines, particles as
// camera-facing quads, world-space text), then the UI canvases on top. Only the windowed app
// owns a Renderer; the game never touches it.
//
// A frame is drawn in two steps: Prepare gathers everything the frame shows into a FrameRecord
// and tells whether it differs from the frame drawn last; DrawPrepared issues the GL calls from
// that record alone. A frame equal to the last one drawn would draw the same picture, so the
// window app skips drawing and presenting it; on a software rasteriser that is nearly all the
// CPU an idle screen costs.
#pragma once

#include "engine/core/camera.h"
#include "engine/core/kept_search.h"
#include "engine/core/world.h"
#include "engine/render/changed_area.h"
#include "engine/render/draw_groups.h"
#include "engine/render/frame_record.h"
#include "engine/render/gl_program.h"
#include "engine/render/gpu_mesh.h"
#include "engine/render/layer_target.h"
#include "engine/render/settled_meshes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class MeshRenderer;
class ParticleSystem;

struct RenderStats {
  int drawCalls = 0;
  int meshes = 0;
  int particles = 0;
  int uiItems = 0;
  // Of the frame drawn last: meshes copied from the kept layer instead of drawn, and whether
  // the layer itself had to be drawn anew.
  int keptMeshes = 0;
  bool keptLayerRedrawn = false;
  // Of the frame drawn last: pixels drawn anew (the whole drawable, or what changed).
  long long redrawnPixels = 0;
  // Meshes uploaded and let go by the frame prepared last, and whether the frame drawn last ran
  // the warm-up: the work that leaves freed heap behind (see ReturnFreedHeap).
  int meshesUploaded = 0;
  int meshesReleased = 0;
  bool warmedUp = false;
  // Of the frame drawn last: meshes and outlines not drawn at all, wholly off the screen or
  // outside the part redrawn.
  int meshesLeftOut = 0;
  // Of the frame drawn last: mesh draw calls saved by drawing copies of a mesh in one call.
  int drawsSaved = 0;
};

class Renderer {
 public:
  Renderer();
  ~Renderer();

  // Needs a current GL context (for every call below).
  void Initialize();
  // For a renderer that only draws warm-up parts (see WarmUpPart): the same programs and
  // textures of the same kinds, with the font atlas left blank.
  void InitializeForWarmUp();

  // Gathers the frame for a drawable of width x height pixels. True when it differs from the
  // frame drawn last, when nothing has been drawn yet, or while particles are on screen.
  bool Prepare(World& world, int width, int height);
  // Draws the prepared frame into the bound framebuffer. `targetHoldsLastFrame`: the caller
  // knows that framebuffer still shows the frame this renderer drew last (a window whose back
  // buffer outlives the swap), so only what changed needs drawing, straight into it.
  void DrawPrepared(bool targetHoldsLastFrame = false);
  // Prepare and DrawPrepared: always draws.
  void Render(World& world, int width, int height);

  // Opaque meshes that hold still are drawn once into a kept layer and copied in afterwards
  // (see SettledMeshes). Off unless switched on: on llvmpipe the copy (colour and depth, the
  // whole screen, every frame) pays off only for a lot of a hundred meshes and more; the game's
  // own levels, a few dozen meshes, drew a drive with less CPU without it.
  void SetKeepStillLayer(bool on);
  bool KeepsStillLayer() const { return _keepStillLayer && !_layerRefused; }

  // A frame after the first redraws only the rectangle where it differs from the one before (see
  // ChangedArea): straight into the bound framebuffer when the caller says it still holds the
  // last frame, otherwise into a picture the renderer keeps and copies out. On unless switched
  // off (then every frame is drawn whole, straight into the bound framebuffer), and never with
  // the kept layer or into a multisampled framebuffer.
  void SetRedrawChangedOnly(bool on) { _redrawChangedOnly = on; }
  // The caller's framebuffer keeps its picture from one frame to the next (a window whose back
  // buffer outlives the swap): the renderer then needs no picture of its own, and a frame the
  // caller cannot vouch for (see DrawPrepared) is drawn whole into it.
  void SetTargetKeepsFrames(bool keeps) { _targetKeepsFrames = keeps; }
  bool RedrawsChangedOnly() const { return _redrawChangedOnly && !_retainedRefused; }

  // Meshes, and runs of a big mesh, that land wholly off the screen are not drawn, so the
  // driver does not transform their vertices. On unless switched off, for comparison.
  void SetSkipOffScreen(bool on) { _skipOffScreen = on; }

  // The scene is searched for what a frame draws only when its make-up changed. On unless
  // switched off (then every frame searches the whole scene), for comparison.
  void SetKeepSceneSearch(bool on) { _keepSceneSearch = on; }

  // Copies of a mesh that can be drawn together go out as one instanced draw (see DrawGroups).
  // On unless switched off (then every mesh is a draw call of its own), for comparison.
  void SetInstancedDraws(bool on) { _instanced = on; }

  // The second frame drawn compiles the driver's code for every drawing state out of sight (see
  // DrawPrepared). On unless switched off before that frame, for comparison.
  void SetWarmUp(bool on) { _warmUp = on; }
  // The warm-up's drawing states in parts, each compiling different driver code, so that
  // renderers on other contexts and threads can draw them at once before the first frame. A
  // software rasteriser keeps what it compiled in its shader cache on disk, where this
  // renderer's own warm-up and first frame then find it instead of compiling again. Draws part
  // `part` (0 to kWarmUpParts - 1) out of sight into the bound framebuffer of width x height
  // pixels and waits for the driver.
  static constexpr int kWarmUpParts = 9;
  void WarmUpPart(int part, int width, int height);

  // Of the frame prepared last (and drawn, for the kept-layer figures).
  const RenderStats& LastStats() const { return _stats; }
  // How many frames have been drawn.
  uint64_t FramesDrawn() const { return _framesDrawn; }

 private:
  // Gathering, from the world into _frame.
  void RecordMeshes(World& world, const Camera& camera, FrameRecord::CameraPass& pass);
  void RecordWorldTexts(World& world, const Camera& camera, FrameRecord::CameraPass& pass);
  void RecordParticles(World& world, const Camera& camera, FrameRecord::CameraPass& pass);
  void RecordUi(World& world);
  // Drawing, from _frame.
  enum class MeshSet { All, Kept, Live };
  void ClearPass(const FrameRecord::CameraPass& pass);
  // Every camera pass and the UI, into the bound framebuffer `target`.
  void DrawFrame(GLuint target, bool layered);
  // Redraws what changed into the kept picture and copies it into `target`; false (and the
  // picture forgotten) when the driver refused the buffer or the copy.
  bool DrawChangedIntoKeptPicture(GLuint target);
  // Draws the part of the frame inside `area` (all of it when whole) into the bound `target`.
  void DrawChangedArea(const ChangedArea& area, GLuint target);
  ChangedArea ChangedSinceDrawn() const;
  // Draws the pass's meshes from the kept layer and the live ones over them; false (nothing
  // drawn) when no mesh is kept or the layer cannot be used.
  bool DrawMeshesOverKeptLayer(const FrameRecord::CameraPass& pass, GLuint target);
  void DrawMeshes(const FrameRecord::CameraPass& pass, MeshSet set = MeshSet::All);
  // The wanted meshes of the pass in instanced groups.
  template <class Wanted, class SetStencil, class SetBlend, class UseLit>
  void DrawMeshGroups(const FrameRecord::CameraPass& pass, Wanted&& wanted, SetStencil&& setStencil,
                      SetBlend&& setBlend, UseLit&& useLit);
  bool OutsideDrawnArea(const FrameRecord::CameraPass& pass, int meshKey, const Mat4& model) const;
  // The runs of a big mesh that reach into the part of the screen being drawn (all of it when
  // nothing limits the frame).
  void DrawMesh(const FrameRecord::CameraPass& pass, const GpuMesh& mesh, const Mat4& model) const;
  void DrawSprites(const FrameRecord::Sprites& sprites, const Mat4& viewProjection, bool depthTest);
  void DrawUi();
  // Draws out of sight in every state the frames use (see DrawPrepared), or in one part of them.
  static constexpr int kWarmUpAll = -1;
  FrameRecord WarmUpRecord(int part);
  void WarmUp(int part);

  GLuint TextureNamed(const std::string& name);
  // Custom meshes are uploaded once per shared mesh and dropped when no renderer holds it.
  int CustomMeshKey(const std::shared_ptr<MeshData>& mesh);
  void ReleaseUnusedCustomMeshes();
  // Builds or takes the renderer's mesh and puts it on the GPU under `key`.
  void UploadMesh(const MeshRenderer& renderer, int key);
  // How far a mesh reaches from its origin, in its own units.
  float MeshRadius(int key) const;
  GLuint FontAtlas();

  // The scene's cameras, meshes and particle systems, searched for anew only when the scene's
  // make-up changed: a drive moves things but adds, removes and switches nothing.
  KeptSearch<Camera> _cameraSearch;
  KeptSearch<MeshRenderer> _meshSearch;
  KeptSearch<ParticleSystem> _particleSearch;

  // The lit programs by [instanced][textured].
  // The lit program of a variant, compiled on first use.
  GlProgram& Lit(bool instanced, bool textured);
  GlProgram _lit[2][2], _flat, _sprite;
  bool _instanced = true;
  // Reused from frame to frame by DrawMeshGroups.
  std::vector<DrawSlot> _slots;
  std::vector<size_t> _groupMeshes;  // the frame's mesh behind each slot
  DrawGroups _groups;
  std::vector<MeshInstance> _instances;
  std::unique_ptr<InstanceBuffer> _instanceBuffer;
  std::map<int, GpuMesh> _meshes;  // by mesh kind (and rounded-box radius bucket), or custom key
  struct CustomMesh {
    std::weak_ptr<MeshData> mesh;
    int key = 0;
  };
  std::map<const MeshData*, CustomMesh> _customKeys;
  std::map<int, float> _customRadii;
  int _nextCustomKey = 1 << 20;  // past every built-in key; never reused
  std::unique_ptr<StreamBuffer> _stream;
  std::map<std::string, GLuint> _textures;
  GLuint _white = 0;
  GLuint _fontAtlas = 0;
  RenderStats _stats;
  FrameRecord _frame;  // prepared
  FrameRecord _drawn;  // drawn last
  bool _drawnValid = false;
  bool _keepStillLayer = false;
  bool _warmUp = true;
  bool _blankAtlas = false;  // a warm-up renderer's
  bool _layerRefused = false;  // by the driver, once: then never tried again
  SettledMeshes _settled;
  std::unique_ptr<LayerTarget> _layer;
  bool _redrawChangedOnly = true;
  bool _targetKeepsFrames = false;
  bool _retainedRefused = false;  // by the driver, once
  bool _retainedValid = false;    // the kept picture shows _drawn
  std::unique_ptr<LayerTarget> _retained;
  // While a frame is drawn: the part of the screen it draws (all of it for a whole frame, only
  // what changed otherwise). Meshes wholly outside it are not drawn at all, so the driver does
  // not even transform their vertices.
  std::optional<PixelRect> _drawArea;
  bool _skipOffScreen = true;
  bool _keepSceneSearch = true;
  uint64_t _framesDrawn = 0;
};

}  // namespace engine
