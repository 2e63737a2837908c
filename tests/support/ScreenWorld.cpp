// The windows under test meet the screen's outside world, as they do in the program with
// windows: the test programs of folders with windows are built with this.
#include "platform/qt/OutsideWorld.h"

namespace {

InstalledWorld<RealOutsideWorld> screen;

} // namespace
