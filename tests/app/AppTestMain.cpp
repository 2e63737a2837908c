#include "app/TApplication.h"
#include "support/TestMain.h"

// The application tests run under the program's own application object, so that an exception
// leaving a handler meets the default error report as it does in the program.
int main(int argc, char** argv) { return testsupport::runAllTests<TApplication>(argc, argv); }
