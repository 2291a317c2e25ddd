// Reading the look of the lot and its cars.
#include "game/puzzle/lot_look.h"

#include <algorithm>
#include <cctype>

namespace Velmora {

// Turns the authored JSON look into colours, body styles and lot surfaces, reporting values
// outside their limits. LotLook::FromJson reads colours through ReadHexColor and body styles as
// CarBodyStyle, then sorts the styles by length. CarColor and BodyFor answer lookups from that
// loaded data for one car at a time, and BodyFor depends on the list being sorted and non-empty.
// Shared keeps a single loaded copy for its callers.
engine::Vec4 ReadHexColor(const engine::JsonReader& json) {
  auto text = json.As<std::string>();
  // The first character is skipped because it should be the '#', tested below; an empty text has
  // none to skip. The lambda takes unsigned char because isxdigit is undefined for negative
  // values.
  bool digits =
      std::all_of(text.begin() + (text.empty() ? 0 : 1), text.end(), [](unsigned char c) { return std::isxdigit(c); });
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#' || !digits)
    json.FailExpected("a colour as \"#RRGGBB\" or \"#RRGGBBAA\"");
  // Starting from 1 leaves the colour opaque when only six digits are given.
  engine::Vec4 color(1);
  // Pair i starts at character 1 + 2 * i: "#FF8000" gives 255, 128 and 0, so about 1, 0.502 and 0.
  for (size_t i = 0; 1 + 2 * i < text.size(); ++i)
    color[static_cast<int>(i)] = static_cast<float>(std::stoi(text.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
  return color;
}

// Only the name is required. Other fields fall back to the struct's defaults, and the checks run
// on the final values, authored or not.
CarBodyStyle CarBodyStyle::FromJson(engine::JsonReader& json) {
  CarBodyStyle s;
  s.name = json.Required<std::string>("name");
  auto length = [&](const char* name, float fallback) {
    float v = json.Optional(name, fallback);
    // The negated range also refuses NaN, which fails every comparison.
    if (!(v > 0 && v < 100)) json.Child(name).FailExpected("a positive length below 100");
    return v;
  };
  auto fraction = [&](const char* name, float fallback) {
    float v = json.Optional(name, fallback);
    if (!(v >= 0 && v <= 1)) json.Child(name).FailExpected("a fraction of the car's length, 0 to 1");
    return v;
  };
  s.upToLength = length("upToLength", s.upToLength);
  s.width = length("width", s.width);
  s.bodyHeight = length("bodyHeight", s.bodyHeight);
  s.noseHeight = length("noseHeight", s.noseHeight);
  s.bonnet = fraction("bonnet", s.bonnet);
  s.boot = fraction("boot", s.boot);
  s.cabinHeight = length("cabinHeight", s.cabinHeight);
  s.cabinStart = fraction("cabinStart", s.cabinStart);
  s.cabinEnd = fraction("cabinEnd", s.cabinEnd);
  s.roofStart = fraction("roofStart", s.roofStart);
  s.roofEnd = fraction("roofEnd", s.roofEnd);
  s.wheelRadius = length("wheelRadius", s.wheelRadius);
  // Authored values are checked together with defaults: a cabinStart of 0.3 alone fails against
  // the default roofStart of 0.2. A roof end may sit right above the cabin's foot, but the roof
  // must have some length.
  if (!(s.cabinStart <= s.roofStart && s.roofStart < s.roofEnd && s.roofEnd <= s.cabinEnd))
    json.FailExpected("cabinStart <= roofStart < roofEnd <= cabinEnd");
  if (s.noseHeight > s.bodyHeight) json.Child("noseHeight").FailExpected("a nose no higher than the body");
  return s;
}

LotLook LotLook::FromJson(engine::JsonReader& json) {
  LotLook look;
  engine::JsonReader cars = json.Child("cars");
  for (const engine::JsonReader c : cars.Child("colors")) look.cars.colors.push_back(ReadHexColor(c));
  if (look.cars.colors.empty()) cars.Child("colors").FailExpected("at least one car colour");
  auto car = [&](const char* name) { return ReadHexColor(cars.Child(name)); };
  look.cars.free = car("free");
  look.cars.glass = car("glass");
  look.cars.tyre = car("tyre");
  look.cars.rim = car("rim");
  look.cars.trim = car("trim");
  look.cars.headlight = car("headlight");
  look.cars.taillight = car("taillight");
  look.cars.plateTextWaiting = car("plateTextWaiting");
  look.cars.plateTextHome = car("plateTextHome");
  look.cars.homeRing = car("homeRing");
  for (engine::JsonReader b : cars.Child("bodies")) look.cars.bodies.push_back(b.As<CarBodyStyle>());
  // BodyFor falls back to the last style, so there must be one.
  if (look.cars.bodies.empty()) cars.Child("bodies").FailExpected("at least one body style");
  // BodyFor takes the first style that fits, which is the tightest only in ascending order. The
  // stable sort leaves styles of equal upToLength in file order.
  std::stable_sort(look.cars.bodies.begin(), look.cars.bodies.end(),
                   [](const CarBodyStyle& a, const CarBodyStyle& b) { return a.upToLength < b.upToLength; });

  engine::JsonReader lot = json.Child("lot");
  auto paint = [&](const char* name) { return ReadHexColor(lot.Child(name)); };
  LotLook::Lot& l = look.lot;
  l.asphalt = paint("asphalt");
  l.paint = paint("paint");
  l.kerb = paint("kerb");
  l.grass = paint("grass");
  l.grassDark = paint("grassDark");
  l.hedge = paint("hedge");
  l.hedgeTop = paint("hedgeTop");
  l.planterStone = paint("planterStone");
  l.trunk = paint("trunk");
  l.leaves = paint("leaves");
  l.leavesLight = paint("leavesLight");
  l.road = paint("road");
  l.roadEdge = paint("roadEdge");
  l.rail = paint("rail");
  l.railStripe = paint("railStripe");
  l.rampUnderside = paint("rampUnderside");
  l.cone = paint("cone");
  l.coneStripe = paint("coneStripe");
  l.block = paint("block");
  l.shadow = lot.Optional("shadow", l.shadow);
  if (!(l.shadow >= 0 && l.shadow <= 1)) lot.Child("shadow").FailExpected("an opacity from 0 to 1");
  return look;
}

engine::Vec4 LotLook::CarColor(Main::ParkingNo number) const {
  int value = static_cast<int>(number);
  if (value <= 0 || cars.colors.empty()) return cars.free;
  // Five consecutive numbers share a colour, and the list repeats when it runs out: 1 to 5 take
  // index 0, 6 to 10 index 1, and with three colours 16 is back at index 0.
  return cars.colors[static_cast<size_t>((value - 1) / 5) % cars.colors.size()];
}

// The reference points into cars.bodies, so it lasts only while this look lives and its list is
// unchanged.
const CarBodyStyle& LotLook::BodyFor(float length) const {
  for (const CarBodyStyle& b : cars.bodies)
    if (length <= b.upToLength) return b;
  // A car longer than every limit gets the longest style.
  return cars.bodies.back();
}

LotLook LotLook::Load(const std::filesystem::path& relativePath) {
  return engine::LoadJsonAsset<LotLook>(relativePath);
}

const LotLook& LotLook::Shared() {
  // Initialised once, even with several threads calling. If Load throws, nothing is kept and the
  // next call tries again.
  static const LotLook look = Load();
  return look;
}

}  // namespace Velmora
