// Each check mirrors what the reader of that structure does, so whatever passes is read inside
// the file; sizes are added in 64 bits so no offset can wrap around.
#include "engine/ui/true_type_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace engine {
namespace {

// Validates a TrueType font once, then answers glyph, metric and kerning lookups straight from its
// raw bytes. Check builds the object and Read does the work in order: the table directory, the
// fixed fields of the required tables, the glyph outlines, the character map and, if there is one,
// the kerning. The offsets and counts found on the way stay in the members, and the lookups depend
// on them having passed. The bytes are only viewed, so they must outlive the object.
constexpr int kDeepestComponents = 8;

// Where a table lies in the file. found tells a missing table from one that is present with length
// 0.
struct Table {
  uint32_t offset = 0, length = 0;
  bool found = false;
};

// A component placed into a composite glyph: x' = m (a x + c y + e), y' = n (b x + d y + f), as
// stb_truetype computes it.
struct Placement {
  int glyph = 0;
  // The defaults are the identity, so a component without a scale is only shifted by e and f.
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// Where a glyph's points lie once drawn; (0, 0) is always inside, as stb_truetype starts there.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  void Add(double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
};

// stb_truetype stores every transformed point in a short; a value outside one is undefined.
bool FitsShort(double value) { return value > -32768.0 && value < 32767.0; }

}  // namespace

// Font numbers are big-endian: the bytes 01 02 read as 258. There is no bounds check here, so
// callers must have proved that at + 1 lies inside the file.
uint16_t TrueTypeFile::U16(uint64_t at) const { return static_cast<uint16_t>((_bytes[at] << 8) | _bytes[at + 1]); }

uint32_t TrueTypeFile::U32(uint64_t at) const { return (static_cast<uint32_t>(U16(at)) << 16) | U16(at + 2); }

// Returns a font only when Read accepts the whole file, so no half-checked object gets out. On
// refusal the reason is written through problem, which must not be null.
std::optional<TrueTypeFile> TrueTypeFile::Check(std::span<const uint8_t> bytes, std::string* problem) {
  TrueTypeFile file(bytes);
  if (!file.Read(problem)) return std::nullopt;
  return file;
}

bool TrueTypeFile::Read(std::string* problem) {
  const auto fail = [problem](std::string text) {
    *problem = std::move(text);
    return false;
  };
  const uint64_t size = _bytes.size();
  if (size < 12) return fail("too short for a font");
  const uint32_t version = U32(0);
  if (version != 0x00010000 && version != 0x74727565) return fail("not a TrueType font (outlines in 'glyf')");
  const uint16_t tableCount = U16(4);
  // A 12-byte header is followed by 16 bytes per table, so 10 tables need 172 bytes. This has to
  // hold before the loop below reads any record.
  if (12 + 16ull * tableCount > size) return fail("the table directory runs past the end of the file");

  std::array<Table, 8> tables{};
  constexpr std::array<std::string_view, 8> kNames{"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp", "kern"};
  for (uint16_t i = 0; i < tableCount; ++i) {
    const uint64_t record = 12 + 16ull * i;
    const uint32_t offset = U32(record + 8), length = U32(record + 12);
    // Checked for every record, also for tables not used here. Later checks can then compare
    // against a table's own length and know that they stay inside the file.
    if (uint64_t(offset) + length > size) return fail("a table lies outside the file");
    const std::string_view tag(reinterpret_cast<const char*>(&_bytes[record]), 4);
    for (size_t t = 0; t < kNames.size(); ++t)
      if (tag == kNames[t] && !tables[t].found) tables[t] = {offset, length, true};  // the first, as stb reads
  }
  // Stops before index 7: 'kern' is optional, the other seven are not.
  for (size_t t = 0; t < 7; ++t)
    if (!tables[t].found) return fail("the '" + std::string(kNames[t]) + "' table is missing");
  const Table &cmap = tables[0], &head = tables[1], &hhea = tables[2], &hmtx = tables[3], &loca = tables[4],
              &glyf = tables[5], &maxp = tables[6];

  if (head.length < 54) return fail("the 'head' table is too short");
  _unitsPerEm = U16(head.offset + 18);
  if (_unitsPerEm < 16 || _unitsPerEm > 16384) return fail("units per em outside 16..16384");
  const uint16_t locaFormat = U16(head.offset + 50);
  if (locaFormat > 1) return fail("an unknown 'loca' format");
  _longLoca = locaFormat == 1;

  if (maxp.length < 6) return fail("the 'maxp' table is too short");
  _numGlyphs = U16(maxp.offset + 4);
  if (_numGlyphs < 1) return fail("no glyphs");

  if (hhea.length < 36) return fail("the 'hhea' table is too short");
  _longMetrics = U16(hhea.offset + 34);
  if (_longMetrics < 1 || _longMetrics > _numGlyphs) return fail("the metrics count doesn't fit the glyph count");
  // The first _longMetrics glyphs take 4 bytes each (advance and bearing), the rest only 2 for a
  // bearing. HorizontalMetrics relies on this sum and does no length check of its own.
  if (4ull * _longMetrics + 2ull * (_numGlyphs - _longMetrics) > hmtx.length)
    return fail("the 'hmtx' table is too short");
  _hmtx = hmtx.offset;

  // One entry more than there are glyphs, because a glyph ends where the next one starts. 100
  // glyphs need 202 bytes in the short format and 404 in the long one.
  if ((uint64_t(_numGlyphs) + 1) * (_longLoca ? 4 : 2) > loca.length) return fail("the 'loca' table is too short");
  _loca = loca.offset;
  _glyf = glyf.offset;
  _glyfLength = glyf.length;
  // Needs _numGlyphs, _longLoca, _loca, _glyf and _glyfLength, so it can't move above their
  // assignments.
  if (!CheckGlyphs(problem)) return false;
  if (!CheckCmap(cmap.offset, cmap.length, problem)) return false;
  if (tables[7].found && !CheckKern(tables[7].offset, tables[7].length)) {
    _kernCount = 0;  // a broken kerning table only costs the kerning
  }
  return true;
}

// Works in two passes. The first parses each glyph by itself, recording the box of a simple
// outline and the placements of a composite. The second walks the composites depth first, so a
// glyph's box and depth are computed after those of its components.
bool TrueTypeFile::CheckGlyphs(std::string* problem) const {
  const auto offsetOf = [this](int glyph) -> uint64_t {
    // The short format stores half the offset: an entry of 50 means byte 100.
    return _longLoca ? U32(_loca + 4ull * glyph) : 2ull * U16(_loca + 2ull * glyph);
  };
  // 0: not visited, 1: being visited, 2: done; the components' depth is counted on the way.
  std::vector<uint8_t> state(static_cast<size_t>(_numGlyphs), 0);
  std::vector<int> depth(static_cast<size_t>(_numGlyphs), 0);
  std::vector<std::vector<Placement>> components(static_cast<size_t>(_numGlyphs));
  std::vector<Box> boxes(static_cast<size_t>(_numGlyphs));

  for (int glyph = 0; glyph < _numGlyphs; ++glyph) {
    const uint64_t start = offsetOf(glyph), end = offsetOf(glyph + 1);
    if (start > end || end > _glyfLength) {
      *problem = "a glyph lies outside the 'glyf' table";
      return false;
    }
    if (start == end) continue;  // an empty glyph (a space)
    const auto fail = [problem, glyph](const char* what) {
      *problem = std::string(what) + " in glyph " + std::to_string(glyph);
      return false;
    };
    const uint64_t base = _glyf + start, length = end - start;
    if (length < 10) return fail("a glyph header cut short");
    // The sign picks the kind of glyph: positive is a simple outline, negative a composite. Zero
    // contours leaves an empty box and no components.
    const int16_t contours = static_cast<int16_t>(U16(base));
    if (contours > 0) {
      uint64_t at = 10 + 2ull * contours;
      if (at + 2 > length) return fail("contour ends cut short");
      int previous = -1;
      for (int c = 0; c < contours; ++c) {
        const int endPoint = U16(base + 10 + 2ull * c);
        // Strictly rising ends give each contour at least one point, and make the last end plus
        // one the number of points.
        if (endPoint <= previous) return fail("contour ends out of order");
        previous = endPoint;
      }
      const uint64_t points = static_cast<uint64_t>(previous) + 1;
      // This may jump past the end of the glyph. There is at least one point, so the flag loop
      // tests the new position before reading there.
      at += 2 + U16(base + at);  // the instructions
      // Flags (with repeats), then the x and the y coordinates, each one or two bytes or none.
      std::vector<uint8_t> flags;
      flags.reserve(points);
      while (flags.size() < points) {
        if (at >= length) return fail("point flags cut short");
        const uint8_t flag = _bytes[base + at++];
        size_t repeat = 1;
        if (flag & 8) {
          if (at >= length) return fail("point flags cut short");
          repeat += _bytes[base + at++];
        }
        // A repeat count that runs beyond the last point is cut off, so there is exactly one flag
        // per point.
        for (size_t r = 0; r < repeat && flags.size() < points; ++r) flags.push_back(flag);
      }
      // stb_truetype reads the point after a contour's first one when that first one is off the
      // curve: a last contour made of one such point would be read past its end.
      const int lastStart = contours > 1 ? U16(base + 10 + 2ull * (contours - 2)) + 1 : 0;
      if (static_cast<uint64_t>(lastStart) + 1 == points && !(flags.back() & 1))
        return fail("a last contour of one point off the curve");
      const uint64_t xs = at;
      // Only adds up sizes, so the check below covers every coordinate before decode reads one.
      // Bit 2 means one byte; otherwise bit 16 means no bytes (x is unchanged), and without either
      // x takes two. The y loop does the same with 4 and 32.
      for (const uint8_t flag : flags) at += (flag & 2) ? 1 : (flag & 16) ? 0 : 2;
      const uint64_t ys = at;
      for (const uint8_t flag : flags) at += (flag & 4) ? 1 : (flag & 32) ? 0 : 2;
      if (at > length) return fail("point coordinates cut short");
      // The points themselves, accumulated and kept in shorts as stb_truetype does.
      Box& box = boxes[static_cast<size_t>(glyph)];
      const auto decode = [&](uint64_t from, uint8_t shortBit, uint8_t sameBit, std::vector<int16_t>& out) {
        int32_t value = 0;
        for (const uint8_t flag : flags) {
          if (flag & shortBit) {
            const int delta = _bytes[base + from++];
            // For a one-byte delta the second bit is the sign: a byte of 5 adds 5 when it is set
            // and subtracts 5 when it isn't.
            value += (flag & sameBit) ? delta : -delta;
          } else if (!(flag & sameBit)) {
            value += static_cast<int16_t>(U16(base + from));
            from += 2;
          }
          out.push_back(static_cast<int16_t>(value));
        }
      };
      std::vector<int16_t> x, y;
      decode(xs, 2, 16, x);
      decode(ys, 4, 32, y);
      for (size_t i = 0; i < x.size(); ++i) box.Add(x[i], y[i]);
    } else if (contours < 0) {
      uint64_t at = 10;
      for (bool more = true; more;) {
        if (at + 4 > length) return fail("a component cut short");
        const uint16_t flags = U16(base + at);
        Placement placement;
        placement.glyph = U16(base + at + 2);
        const int part = placement.glyph;
        // Signed fixed point with 14 fraction bits: 0x4000 is 1.0, 0x2000 is 0.5 and 0xC000 is
        // -1.0.
        const auto f2dot14 = [&](uint64_t offset) { return static_cast<int16_t>(U16(base + offset)) / 16384.0; };
        const uint64_t args = at + 4;
        // Steps over the whole record before any argument is read, so one check covers it. Word
        // arguments with a full 2x2 matrix take 4 + 4 + 8 = 16 bytes.
        at = args + ((flags & 1) ? 4 : 2);
        if (flags & 8)
          at += 2;
        else if (flags & 0x40)
          at += 4;
        else if (flags & 0x80)
          at += 8;
        if (at > length) return fail("a component cut short");
        if (flags & 1) {
          placement.e = static_cast<int16_t>(U16(base + args));
          placement.f = static_cast<int16_t>(U16(base + args + 2));
        } else {
          placement.e = static_cast<int8_t>(_bytes[base + args]);
          placement.f = static_cast<int8_t>(_bytes[base + args + 1]);
        }
        const uint64_t scale = args + ((flags & 1) ? 4 : 2);
        if (flags & 8) {
          placement.a = placement.d = f2dot14(scale);
        } else if (flags & 0x40) {
          placement.a = f2dot14(scale);
          placement.d = f2dot14(scale + 2);
        } else if (flags & 0x80) {
          placement.a = f2dot14(scale);
          placement.b = f2dot14(scale + 2);
          placement.c = f2dot14(scale + 4);
          placement.d = f2dot14(scale + 6);
        }
        // Without this flag the arguments are point numbers, not the offsets that e and f stand
        // for, so the box couldn't be worked out.
        if (!(flags & 2)) return fail("a component placed by matching points");
        // Keeps the second pass from indexing state, depth and boxes out of range.
        if (part >= _numGlyphs) return fail("a component that isn't a glyph");
        components[static_cast<size_t>(glyph)].push_back(placement);
        more = (flags & 0x20) != 0;
      }
    }
  }

  // Components are drawn by recursion: no cycles, and not too deep.
  std::vector<std::pair<int, size_t>> stack;
  // An explicit stack instead of recursion, so a long chain of components in a bad file can't
  // exhaust the call stack before its depth is known.
  for (int root = 0; root < _numGlyphs; ++root) {
    if (state[static_cast<size_t>(root)] != 0) continue;
    stack.push_back({root, 0});
    state[static_cast<size_t>(root)] = 1;
    while (!stack.empty()) {
      auto& [glyph, next] = stack.back();
      const auto& parts = components[static_cast<size_t>(glyph)];
      if (next < parts.size()) {
        // next is advanced before the push below, which may reallocate the stack and leave glyph
        // and next dangling. The continue then fetches them again.
        const int part = parts[next++].glyph;
        // State 1 means the part is still on the stack, so it contains itself. A finished part (2)
        // is simply shared by several glyphs and isn't walked again.
        if (state[static_cast<size_t>(part)] == 1) {
          *problem = "glyph components that contain themselves";
          return false;
        }
        if (state[static_cast<size_t>(part)] == 0) {
          state[static_cast<size_t>(part)] = 1;
          stack.push_back({part, 0});
        }
        continue;
      }
      int deepest = 0;
      Box& box = boxes[static_cast<size_t>(glyph)];
      // All components are done by now, so their boxes are final. The mapping is affine, so its
      // extremes lie at the corners and four of them stand for every point.
      for (const Placement& part : parts) {
        deepest = std::max(deepest, depth[static_cast<size_t>(part.glyph)] + 1);
        const Box& inner = boxes[static_cast<size_t>(part.glyph)];
        const double m = std::sqrt(part.a * part.a + part.b * part.b), n = std::sqrt(part.c * part.c + part.d * part.d);
        for (const double x : {inner.x0, inner.x1})
          for (const double y : {inner.y0, inner.y1}) {
            // The scale counts twice for the point and once for the offset: with a = d = 0.5, x =
            // 100 and e = 10 this gives 0.5 * (50 + 10) = 30.
            const double placedX = m * (part.a * x + part.c * y + part.e),
                         placedY = n * (part.b * x + part.d * y + part.f);
            if (!FitsShort(placedX) || !FitsShort(placedY)) {
              *problem = "a glyph component placed beyond the coordinate range in glyph " + std::to_string(glyph);
              return false;
            }
            box.Add(placedX, placedY);
          }
      }
      // A glyph without components has depth 0 and each level adds one, so a chain of eight nested
      // levels passes and a ninth is refused.
      if (deepest > kDeepestComponents) {
        *problem = "glyph components nested too deep";
        return false;
      }
      depth[static_cast<size_t>(glyph)] = deepest;
      state[static_cast<size_t>(glyph)] = 2;
      stack.pop_back();
    }
  }
  return true;
}

// Unsuitable or damaged subtables are skipped, not fatal; the font is refused only when none is
// left. Among several usable ones of the same format the last wins.
bool TrueTypeFile::CheckCmap(uint32_t offset, uint32_t length, std::string* problem) {
  if (length < 4 || 4ull + 8ull * U16(offset + 2) > length) {
    *problem = "the 'cmap' table is cut short";
    return false;
  }
  // The Unicode subtable: full Unicode (format 12) when there is one, else the BMP (format 4).
  const uint16_t count = U16(offset + 2);
  for (uint16_t i = 0; i < count; ++i) {
    const uint64_t record = offset + 4ull + 8ull * i;
    const uint16_t platform = U16(record), encoding = U16(record + 2);
    const uint32_t at = U32(record + 4);
    if (!(platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))) continue;
    if (uint64_t(at) + 8 > length) continue;
    const uint64_t table = uint64_t(offset) + at;
    const uint16_t format = U16(table);
    if (format == 4) {
      const uint64_t tableLength = U16(table + 2);
      const uint64_t segments = U16(table + 6) / 2;
      // 16 + 8 * segments is the fixed part: a 14-byte header, four arrays of 2 bytes per segment
      // and 2 bytes of padding. Two segments need 32. GlyphFor reads these arrays without further
      // checks.
      if (tableLength < 16 + 8 * segments || uint64_t(at) + tableLength > length || segments == 0) continue;
      if (_cmapFormat == 12) continue;
      _cmapFormat = 4;
    } else if (format == 12) {
      if (uint64_t(at) + 16 > length) continue;
      const uint64_t groups = U32(table + 12);
      if (uint64_t(at) + 16 + 12 * groups > length) continue;
      _cmapFormat = 12;
    } else {
      continue;
    }
    _cmap = static_cast<uint32_t>(table);
    // Counts to the end of the 'cmap' table, not of the subtable. GlyphFor uses it to bound the
    // glyph ids that format 4 reaches through its range offsets.
    _cmapLength = static_cast<uint32_t>(length - at);
  }
  if (_cmapFormat == 0) {
    *problem = "no Unicode character map this font code can read";
    return false;
  }
  return true;
}

bool TrueTypeFile::CheckKern(uint32_t offset, uint32_t length) {
  // Version 0 with a first subtable of format 0, the one kind of kerning read here.
  if (length < 18 || U16(offset) != 0 || U16(offset + 2) < 1 || (U16(offset + 8) & 0xFF00) != 0) return false;
  const uint32_t pairs = U16(offset + 10);
  // 18 bytes of headers, then 6 per pair. The members are set only after this check, so a refused
  // table leaves the count at 0 and Kerning returns 0.
  if (18ull + 6ull * pairs > length) return false;
  _kernPairs = offset + 18;
  _kernCount = pairs;
  return true;
}

int TrueTypeFile::GlyphFor(uint32_t codepoint) const {
  uint32_t glyph = 0;
  if (_cmapFormat == 12) {
    const uint32_t groups = U32(_cmap + 12);
    uint32_t low = 0, high = groups;
    // Binary search, so groups must be in ascending order. That order isn't checked: a badly
    // sorted table can miss characters, but mid always stays within the checked groups.
    while (low < high) {
      const uint32_t mid = low + (high - low) / 2;
      const uint64_t group = _cmap + 16ull + 12ull * mid;
      const uint32_t first = U32(group), last = U32(group + 4);
      if (codepoint < first) {
        high = mid;
      } else if (codepoint > last) {
        low = mid + 1;
      } else {
        glyph = U32(group + 8) + (codepoint - first);
        break;
      }
    }
  } else if (codepoint <= 0xFFFF) {
    const uint32_t segments = U16(_cmap + 6) / 2;
    const uint64_t ends = _cmap + 14, starts = ends + 2ull * segments + 2, deltas = starts + 2ull * segments,
                   ranges = deltas + 2ull * segments;
    for (uint32_t s = 0; s < segments; ++s) {
      // The first segment whose end reaches the codepoint decides. If it starts later, the
      // codepoint falls in a gap and stays glyph 0.
      if (codepoint > U16(ends + 2ull * s)) continue;
      const uint32_t start = U16(starts + 2ull * s);
      if (codepoint < start) break;
      const uint16_t range = U16(ranges + 2ull * s);
      if (range == 0) {
        // The delta wraps at 16 bits: codepoint 65 with a delta of 65507 gives 65572, which
        // becomes glyph 36.
        glyph = (codepoint + U16(deltas + 2ull * s)) & 0xFFFF;
      } else {
        // The range offset counts from its own position in the ranges array, hence the ranges + 2
        // * s. It comes unchecked from the file, so the result is tested before the read.
        const uint64_t at = ranges + 2ull * s + range + 2ull * (codepoint - start);
        if (at + 2 > _cmap + uint64_t(_cmapLength)) break;
        glyph = U16(at);
        if (glyph != 0) glyph = (glyph + U16(deltas + 2ull * s)) & 0xFFFF;
      }
      break;
    }
  }
  // The maps can name any number, so this is what guarantees that callers get an existing glyph.
  return glyph < static_cast<uint32_t>(_numGlyphs) ? static_cast<int>(glyph) : 0;
}

void TrueTypeFile::HorizontalMetrics(int glyph, int* advance, int* leftBearing) const {
  // Glyph 0 always exists, since Read refuses a font without glyphs.
  if (glyph < 0 || glyph >= _numGlyphs) glyph = 0;
  // Glyphs past the long entries share the last advance and have only a bearing. With _longMetrics
  // 3, glyph 5 takes its advance from entry 2 and its bearing from byte 12 + 2 * 2 = 16.
  if (glyph < _longMetrics) {
    *advance = U16(_hmtx + 4ull * glyph);
    *leftBearing = static_cast<int16_t>(U16(_hmtx + 4ull * glyph + 2));
  } else {
    *advance = U16(_hmtx + 4ull * (_longMetrics - 1));
    *leftBearing = static_cast<int16_t>(U16(_hmtx + 4ull * _longMetrics + 2ull * (glyph - _longMetrics)));
  }
}

int TrueTypeFile::Kerning(int left, int right) const {
  // The pair forms one key with the left glyph on top, as in the file: 3 and 5 become 0x00030005.
  // The search needs the pairs in ascending order of that key.
  const uint32_t wanted = (static_cast<uint32_t>(left) << 16) | static_cast<uint32_t>(right);
  uint32_t low = 0, high = _kernCount;
  while (low < high) {
    const uint32_t mid = low + (high - low) / 2;
    const uint32_t pair = U32(_kernPairs + 6ull * mid);
    if (pair < wanted)
      low = mid + 1;
    else if (pair > wanted)
      high = mid;
    else
      return static_cast<int16_t>(U16(_kernPairs + 6ull * mid + 4));
  }
  return 0;
}

}  // namespace engine
