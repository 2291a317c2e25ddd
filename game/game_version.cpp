// The game's title, shown in the window and logs.
namespace Velmora {
extern const char* const kGameTitle;
const char* const kGameTitle = "Velmora Parking";
}  // namespace Velmora
