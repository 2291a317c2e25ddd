// What the lot and its cars look like, an authored data asset (assets/look.json): the car
// colours by the letter of their number, the colours of a car's glass, tyres and lights, the
// body styles the car meshes are built from, and the lot's surfaces and planting. Read once;
// everything built from it is deterministic.
#pragma once

#include "engine/core/math.h"
#include "engine/platform/json_asset.h"
#include "game/puzzle/parking_no.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Velmora {

// One body style, in fractions of the car's length (measured from its back) and in world units.
struct CarBodyStyle {
  std::string name;
  float upToLength = 99;  // the style of cars up to this long
  float width = 0.9f;
  float bodyHeight = 0.4f;  // top of the bonnet and boot
  float noseHeight = 0.3f;  // where the bonnet bends down to the front bumper
  float bonnet = 0.25f;     // how far the nose slope reaches back from the front
  float boot = 0.1f;        // how far the tail slope reaches in from the back
  float cabinHeight = 0.3f;
  float cabinStart = 0.1f, cabinEnd = 0.7f;  // the cabin's foot, back to front
  float roofStart = 0.2f, roofEnd = 0.55f;   // its roof
  float wheelRadius = 0.17f;

  static CarBodyStyle FromJson(engine::JsonReader& json);
};

struct LotLook {
  struct Cars {
    std::vector<engine::Vec4> colors;  // by number letter
    engine::Vec4 free{0.7f, 0.7f, 0.72f, 1};
    engine::Vec4 glass, tyre, rim, trim, headlight, taillight;
    engine::Vec4 plateTextWaiting, plateTextHome, homeRing;
    std::vector<CarBodyStyle> bodies;  // by upToLength, shortest first
  } cars;
  struct Lot {
    engine::Vec4 asphalt, paint, kerb, grass, grassDark, hedge, hedgeTop, planterStone, trunk, leaves, leavesLight;
    engine::Vec4 road, roadEdge, rail, railStripe, rampUnderside, cone, coneStripe, block;
    float shadow = 0.4f;  // opacity of the soft shadow under a car
  } lot;

  // The body colour of a car of this number.
  engine::Vec4 CarColor(Main::ParkingNo number) const;
  // The style that fits a car of this length: the first whose upToLength it does not pass.
  const CarBodyStyle& BodyFor(float length) const;

  static LotLook FromJson(engine::JsonReader& json);
  // Throws engine::AssetError naming the file, the JSON location and what was wrong.
  static LotLook Load(const std::filesystem::path& relativePath = "look.json");
  // The authored look, read on first use and kept.
  static const LotLook& Shared();
};

// "#RRGGBB" or "#RRGGBBAA" as a colour from 0 to 1.
engine::Vec4 ReadHexColor(const engine::JsonReader& json);

}  // namespace Velmora
