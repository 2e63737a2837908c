#pragma once
// The file questions of the item import and export, asked through outsideWorld(). They
// offer every item file format; the chosen filter gives the suffix added to a name typed
// without one.
#include "items/ItemFiles.h"

#include <string>

class QWidget;

struct ChosenFile {
    std::string path;                            // the file system's bytes; empty when the dialog was cancelled
    ItemFileFormat format = ItemFileFormat::Xls; // of the chosen filter
};

ChosenFile chooseImportFile(QWidget* owner);
ChosenFile chooseExportFile(QWidget* owner);
