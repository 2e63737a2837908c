#pragma once
// A part read a few chunks ahead on a second thread: unpacking a large part costs about
// as much as scanning it, and the two then overlap. What the source raises reaches the
// reader where it would have without the thread, after the bytes that came before.
#include "items/ZipPackage.h"

#include <memory>

// source read ahead; source itself when no thread can be had.
std::unique_ptr<PartReader> readAhead(std::unique_ptr<PartReader> source);
