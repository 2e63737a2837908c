/*
 * While an InterruptStop object lives, the first Ctrl+C only sets a flag, which requested reports
 * to a loop that polls it. The destructor puts back the SIGINT action that was in place before.
 */
#include "app/InterruptStop.h"

#include <csignal>

namespace {

// Volatile sig_atomic_t is the type a signal handler may write.
volatile std::sig_atomic_t interrupted = 0;
struct sigaction previous;

extern "C" void noteInterrupt(int) { interrupted = 1; }

} // namespace

InterruptStop::InterruptStop()
{
    interrupted = 0;
    struct sigaction action {};
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    // Once only: a second Ctrl+C finds the default action again.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &previous);
}

InterruptStop::~InterruptStop() { sigaction(SIGINT, &previous, nullptr); }

bool InterruptStop::requested() { return interrupted != 0; }
