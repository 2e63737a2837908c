#include "platform/qt/Shell.h"

#include "platform/qt/OutsideWorld.h"

// Opens the file through the outside world's openDocument and passes on its answer.
bool shellOpen(const std::string& path) { return outsideWorld().openDocument(path); }
