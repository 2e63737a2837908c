/*
 * Both functions pass the text to the outside world and return its answer.
 */
#include "platform/qt/Dialogs.h"

#include "platform/qt/OutsideWorld.h"

void showMessageBox(const std::string& text, QWidget* owner) { outsideWorld().showMessage(text, owner); }

bool askYesNo(const std::string& text, QWidget* owner) { return outsideWorld().askYesNo(text, owner); }
