/*
 * Test program entry point: runs every test with QApplication as the application type.
 */
#include "support/TestMain.h"

#include <QApplication>

int main(int argc, char** argv) { return testsupport::runAllTests<QApplication>(argc, argv); }
