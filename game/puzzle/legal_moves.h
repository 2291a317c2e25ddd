// Whether the lot as it stands still offers the player a move: some car waiting in the parking
// area (or parked) can drive to some space no car stands in or is heading for. The same test a
// drive makes before it starts (the car off the obstacle layers, the graph rescanned, the path
// ending within the arrival tolerance of the space), tried car by car until one move is found.
#pragma once

namespace Velmora::Main {

class Stage;

struct LegalMoves {
  static bool Any(Stage& stage);
};

}  // namespace Velmora::Main
