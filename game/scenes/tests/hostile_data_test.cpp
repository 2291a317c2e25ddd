// Bytes nobody meant to write, in every file the game reads: the device's save, preferences and
// device id, and the authored stage files, catalogue, power-ups, car materials and settings. Each
// is refused with its file, its place and the rule it breaks, and the game falls back soundly.
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/device_id.h"
#include "engine/platform/json_asset.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/save_store.h"
#include "engine/platform/tests/temp_dir.h"
#include "game/progression/save_data.h"
#include "game/puzzle/car_materials.h"
#include "game/puzzle/level_master.h"
#include "game/puzzle/stage_description.h"
#include "game/ui/power_ups_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Velmora;
using engine::platform_test::DamagedCopies;
using engine::platform_test::ReadText;
using engine::platform_test::TempDir;
using engine::platform_test::WriteText;
using ::testing::HasSubstr;

namespace {

// Closes as many brackets as it opens, Nested(2) being "[[]]", so the text stays well-formed JSON
// and its depth is the sole thing a reader can object to.
std::string Nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// The value is spliced in as raw JSON, so a string has to bring its own quotes, while a bare 1e400
// or a broken number reaches the reader untouched.
std::string Entry(const std::string& type, const std::string& value) {
  return R"({"type": ")" + type + R"(", "value": )" + value + "}";
}

// A whole save file at `level` with `extra` members; the backup is a good save at level 5.
std::string SaveWith(const std::string& extra, const std::string& level = "7") {
  // The level is passed as text and the extra members follow it unchecked, which lets a case
  // repeat "Level" or use a number that no double can hold.
  return R"({"UserId": )" + Entry("string", R"("0123456789abcdef0123456789abcdef")") + R"(, "Level": )" +
         Entry("int", level) + (extra.empty() ? "" : ", " + extra) + "}";
}
// Differs from SaveWith in its user id and level and also carries CompletedLevel, so a value of 5
// or 4 after loading can have come from nowhere but the backup.
const std::string kBackup = R"({"UserId": )" + Entry("string", R"("fedcba9876543210fedcba9876543210")") +
                            R"(, "Level": )" + Entry("int", "5") + R"(, "CompletedLevel": )" + Entry("int", "4") + "}";

class HostileSaveTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::SetDataFolder(dir.Path()); }
  // Preferences and save data are held in memory between uses. Without dropping both, the next
  // test, or the next case of the loop that calls this by hand, would see the values of the folder
  // before it.
  void TearDown() override {
    engine::ResetPreferences();
    engine::SaveStore::ClearCache();
  }
  TempDir dir;
};

TEST_F(HostileSaveTest, ASaveBeyondTheLimitsFallsBackToItsBackupWithTheRuleInTheLog) {
  std::string pairs;
  // Builds "[0,1],[1,1],..." with a comma before every pair but the first. The 20000 pairs come to
  // about 189 KB, well under the 4194304 byte limit, so the element count is what gets refused, at
  // index 1000, the first one past the limit.
  for (int i = 0; i < 20000; ++i) pairs += (i ? ",[" : "[") + std::to_string(i) + ",1]";
  std::string deepest = "/Junk/value";
  // The first array of the junk value sits at level 3 and each further one adds "/0" to the path.
  // Running from 3 to 64 appends 62 of them, which names the array at level 65, the first one too
  // deep.
  for (int depth = 3; depth < 65; ++depth) deepest += "/0";  // the object, "Junk" and 62 arrays fit
  struct Case {
    const char* name;
    std::string save;
    std::string logged;
    int level;  // 5: the backup replaced the whole file; 7: only the bad entry was replaced
  };
  // The two 2147483647 cases parse well and break a range that stops one short of the largest
  // 32-bit int, so just that entry comes from the backup. For Level that gives 5, the same number
  // as a whole replacement; for CompletedLevel the file's own level 7 stays.
  const Case cases[] = {
      {"a number beyond a double", SaveWith(R"("Coins": {"type": "double", "value": 1e400})"),
       "at /Coins/value: a number beyond the range of a double", 5},
      {"2,000 deep under an unknown key", SaveWith(R"("Junk": {"type": "json", "value": )" + Nested(2000) + "}"),
       "at " + deepest + ": nesting deeper than 64 levels", 5},
      {"80,000 deep", SaveWith(R"("Junk": {"type": "json", "value": )" + Nested(80000) + "}"),
       "nesting deeper than 64 levels", 5},
      {"a key twice", SaveWith(R"("Level": {"type": "int", "value": 9})"),
       "at /Level: a key that appeared before in the same object", 5},
      {"too many inventory pairs", SaveWith(R"("Inventory": {"type": "map<int,int>", "value": [)" + pairs + "]}"),
       "at /Inventory/value/1000: more than 1000 elements in an array", 5},
      {"6 MB of unclosed brackets", std::string(6u << 20, '['), "bytes or more, more than the 4194304 it may", 5},
      {"Level 2147483647", SaveWith("", "2147483647"),
       "the key 'Level' holds {\"type\":\"int\",\"value\":2147483647} (not an integer from 1 to 2147483646); using the "
       "backup's value 5",
       5},
      {"CompletedLevel 2147483647", SaveWith(R"("CompletedLevel": {"type": "int", "value": 2147483647})"),
       "the key 'CompletedLevel' holds {\"type\":\"int\",\"value\":2147483647} (not an integer from 1 to 2147483646); "
       "using the backup's value 4",
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cached data has to go before the folder does, or Initialize could answer from the previous
    // case. Emptying the folder also removes the damaged copy that case left, which the check for
    // exactly one copy relies on.
    TearDown();
    std::filesystem::remove_all(dir.Path());
    engine::SetDataFolder(dir.Path());
    WriteText(dir / "SaveFile.json", c.save);
    WriteText(dir / "SaveFile.json.bak", kBackup);
    // Capturing starts after both files are written and before Initialize, so it sees what loading
    // reports.
    const engine::LogCapture log;
    SaveData::Initialize();
    // On failure the first captured message is printed; the test for an empty log keeps front()
    // from being called on nothing.
    EXPECT_TRUE(log.Contains(c.logged)) << (log.Entries().empty() ? "nothing logged" : log.Entries().front().text);
    EXPECT_EQ(log.Count(engine::LogSeverity::Error), 0);
    // The copy must equal the damaged text byte for byte, also in the case where a single entry
    // was replaced and the rest of the file was used.
    EXPECT_EQ(DamagedCopies(dir / "SaveFile.json"), std::vector<std::string>{c.save}) << "the damage is kept aside";
    EXPECT_EQ(SaveData::Level(), c.level);
    // The next save writes what the game holds, not what the damaged file brought along.
    SaveData::Save();
    // The bound tells the two contents apart: a plain save is a few hundred bytes, while the
    // inventory case is about 189 KB and the bracket case 6 MB. Checking the backup too shows that
    // the bulk was not rotated into it.
    EXPECT_LT(std::filesystem::file_size(dir / "SaveFile.json"), 2048u);
    EXPECT_LT(std::filesystem::file_size(dir / "SaveFile.json.bak"), 2048u);
  }
}

TEST_F(HostileSaveTest, PreferencesAndTheDeviceIdBeyondTheLimitsAreReplacedWithoutAStall) {
  WriteText(dir / "preferences.json", R"({"volume": {"type": "float", "value": 1e400}})");
  WriteText(dir / "preferences.json.bak", R"({"volume": {"type": "float", "value": 0.5}})");
  WriteText(dir / "device_id", std::string(100000, 'z'));
  const engine::LogCapture log;
  // 0.5 is exact in binary, so comparing floats for equality is sound here. The value can only be
  // the backup's, as the main file holds 1e400.
  EXPECT_EQ(engine::Preferences().GetFloat("volume"), 0.5f);
  EXPECT_TRUE(log.Contains("at /volume/value: a number beyond the range of a double); moved it to"));

  // A steady clock is used because a change of the system time must not affect the measured span.
  // Half a second is ample for refusing the 100000 byte file by its size and making a new id.
  const auto started = std::chrono::steady_clock::now();
  const std::string id = engine::DeviceIdentifier();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
  EXPECT_TRUE(engine::IsIdentifierText(id));
  EXPECT_TRUE(log.Contains("holds 100000 bytes or more, more than the 64 it may"));
  EXPECT_TRUE(log.Contains("made a new device id"));
  // The id handed out must also be the one on disk, followed by one newline, with none of the old
  // bytes left behind it.
  EXPECT_EQ(ReadText(dir / "device_id"), id + "\n");
}

// The authored files, each read by its own loader from a scratch folder.
class HostileAssetTest : public ::testing::Test {
 protected:
  // The name may include a subfolder, as in "levels/a.json". Writing the same name again replaces
  // the text, which the case loops use to feed one path after another.
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    WriteText(dir / name, text);
    return dir / name;
  }
  // The message of the AssetError `load` throws, or "loaded".
  static std::string Refusal(const std::function<void()>& load) {
    // Nothing but AssetError is caught, so a loader that lets another exception out fails the test
    // instead of passing as a refusal.
    try {
      load();
    } catch (const engine::AssetError& error) {
      return error.what();
    }
    // Returning a word for success lets accepted files stand in the same tables as refused ones.
    return "loaded";
  }
  TempDir dir;
};

const char* kSpaces = R"("spaces": [{"number": "A1", "position": [0, 2]}])";
// The argument fills the "cars" list of the single road, so it may hold one car, several, or
// something that is no car at all. The text starts with "{", and cases add a top-level member by
// inserting it at index 1.
std::string Stage(const std::string& road) {
  return std::string("{") + kSpaces + R"(, "roads": [{"waypoints": [[0, 0, -9], [0, 0, -1]], "cars": [)" + road +
         "]}]}";
}

TEST_F(HostileAssetTest, StageFilesNameTheFileThePlaceAndTheRule) {
  std::string deepest = ": at /roads/0/cars/0";
  // The root object, "roads", the road and "cars" take levels 1 to 4, so the first nested array is
  // level 5. The loop adds 60 steps, for 5 to 64, and the path ends at the array on level 65.
  for (int depth = 5; depth < 65; ++depth) deepest += "/0";  // 4 levels to the cars, then 60 arrays fit
  // Trailing spaces are legal JSON, so this is a good stage in every respect but its 2 MB size.
  const std::string big = Stage(R"({"number": "A1"})") + std::string(2u << 20, ' ');
  struct Case {
    const char* name;
    std::string text;
    std::string refusal;
  };
  // Several values are valid JSON and break a narrower rule: -1e30 fits a double but lies beyond
  // 50 units, and 4294967296 is 2 to the 32nd, which would turn into 0 if it were cut to 32 bits.
  const Case cases[] = {
      {"a number beyond a double", Stage(R"({"number": "A1", "length": 1e400})"),
       ": at /roads/0/cars/0/length: a number beyond the range of a double"},
      {"a far waypoint",
       std::string("{") + kSpaces +
           R"(, "roads": [{"waypoints": [[0, 0, -1e30], [0, 0, -1]], "cars": [{"number": "A1"}]}]})",
       ": at /roads/0/waypoints/0: a waypoint lies farther than 50 units"},
      {"a car numbered Free", Stage(R"({"number": "Free"})"),
       ": at /roads/0/cars/0/number: a car needs the number of a space"},
      {"a key twice", std::string("{") + kSpaces + ", " + kSpaces + "}", ": at /spaces: a key that appeared before"},
      {"a huge obstacle",
       Stage(R"({"number": "A1"})").replace(1, 0, R"("obstacles": [{"position": [0, 0], "size": [1e9, 1]}], )"),
       ": at /obstacles/0: an obstacle can't be larger than 50 units"},
      {"an integer beyond 32 bits", Stage(R"({"number": "A1", "length": 4294967296})"),
       ": at /roads/0/cars/0/length: an integer outside -2147483648..2147483647"},
      {"nesting", Stage(Nested(100)), deepest + ": nesting deeper than 64 levels"},
      {"a long string", Stage(R"({"number": "A1"})").replace(1, 0, "\"info\": \"" + std::string(70000, 'x') + "\", "),
       ": at /info: a string longer than 65536 bytes"},
      {"2 MB", big, "' holds " + std::to_string(big.size()) + " bytes or more, more than the 1048576 it may"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = Write("level.json", c.text);
    // The expected text must follow the file's full path directly. That is why most refusals begin
    // with a colon, and the size one with the quote that closes the quoted path.
    EXPECT_THAT(Refusal([&] { Main::StageDescription::Load(file); }), HasSubstr(file.string() + c.refusal));
  }
}

TEST_F(HostileAssetTest, TheCatalogueNamesOnlyWinnableStagesInsideItsFolder) {
  Write("levels/a.json", Stage(R"({"number": "A1"})"));
  // Has the same good content as a.json, so when it is refused the reason can only be where it
  // lies.
  Write("outside.json", Stage(R"({"number": "A1"})"));
  Write("levels/no_space.json", Stage(R"({"number": "B2"})"));
  Write("levels/two_cars.json", Stage(R"({"number": "A1"}, {"number": "A1"})"));
  // The link's own name is harmless and inside the folder; only resolving it shows the target
  // outside. It is made after the writes above because its parent folder has to exist.
  std::filesystem::create_symlink(dir / "outside.json", dir / "levels" / "link.json");
  struct Case {
    const char* entry;
    const char* refusal;
  };
  // The last entry is the counterproof: the same catalogue text with a good stage loads, so the
  // refusals come from the entries and not from the catalogue around them.
  const Case cases[] = {
      {"../outside.json", "at /levels/0: a stage file can't be named with \"..\""},
      {"sub/../../outside.json", "at /levels/0: a stage file can't be named with \"..\""},
      {"/etc/hostname", "at /levels/0: a stage file is named relative to the catalogue's folder"},
      {"link.json", "at /levels/0: the stage file lies outside the catalogue's folder (through a symlink)"},
      {"no_space.json", "levels/no_space.json: car B2 has no space of its number, so the level can't be won"},
      {"two_cars.json", "levels/two_cars.json: two cars are numbered A1, so the level can't be won"},
      {"a.json", "loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const auto file =
        Write("levels/master.json", std::string(R"({"loopStartLevel": 1, "levels": [")") + c.entry + "\"]}");
    EXPECT_THAT(Refusal([&] { LevelMaster::Load(file); }), HasSubstr(c.refusal));
  }
}

TEST_F(HostileAssetTest, IncompleteAssetsFailAtLoadWithTheirFileNamed) {
  const std::string teleport = R"({"type": "Teleport", "tutorialText": "t", "unlockLevel": 4, "defaultQty": 3})";
  const std::string fly = R"({"type": "Fly", "tutorialText": "f", "unlockLevel": 6, "defaultQty": 2})";
  const std::string material = R"({"name": "m", "color": [1, 1, 1, 1]})";
  struct Case {
    const char* name;
    const char* file;
    std::string text;
    const char* refusal;
  };
  // Two teleports satisfy the count of two and so reach the check for repeats, and the 1e400
  // colour sits in a second material so that the minimum of two is met and cannot be the reason.
  const Case cases[] = {
      {"one power-up", "power_ups.json", R"({"powerUps": [)" + teleport + "]}",
       "power_ups.json: at /powerUps: expected two definitions, \"Teleport\" then \"Fly\""},
      {"a power-up twice", "power_ups.json", R"({"powerUps": [)" + teleport + "," + teleport + "]}",
       "power_ups.json: at /powerUps/1/type: a second definition of this power-up"},
      {"both power-ups", "power_ups.json", R"({"powerUps": [)" + teleport + "," + fly + "]}", "loaded"},
      {"one material", "car_materials.json", R"({"materials": [)" + material + "]}",
       "car_materials.json: at /materials: expected at least two materials"},
      {"a material beyond a double", "car_materials.json",
       R"({"materials": [)" + material + R"(, {"name": "m", "color": [1e400, 1, 1, 1]}]})",
       "car_materials.json: at /materials/1/color/0: a number beyond the range of a double"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = Write(c.file, c.text);
    const std::string refusal = Refusal([&] {
      // The file name in the case picks the loader, so a case with any other name than
      // power_ups.json is read as car materials.
      if (std::string(c.file) == "power_ups.json")
        PowerUpsData::Load(file);
      else
        CarMaterials::Load(file);
    });
    // A refusal has to carry the scratch folder's path in front of the file name, whereas "loaded"
    // comes from Refusal itself and has no path.
    EXPECT_THAT(refusal, HasSubstr(std::string(c.refusal) == "loaded" ? std::string("loaded")
                                                                      : dir.Path().string() + "/" + c.refusal));
  }
}

}  // namespace
