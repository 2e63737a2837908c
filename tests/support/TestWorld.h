#pragma once
// The world a test program and every process it starts run in, so that nothing of the
// machine the tests run on changes a result. The outermost test process makes it before
// anything asks for a printer or a display; every process started below inherits it.
//
// Printing: no scheduler answers (CUPS_SERVER names a socket nobody listens on) until a
// test starts its own (PrivateCups points this process and its children at it); no LPDEST
// or PRINTER; the home (~/.cups/lpoptions and client.conf) and libcups' system folder
// (CUPS_SERVERROOT, in place of /etc/cups with its lpoptions) are empty folders of the
// test's own; the system bus is out of reach, so no printer of the network is found.
//
// Display: the offscreen platform; no DISPLAY, WAYLAND_DISPLAY, XAUTHORITY, session bus or
// desktop session of the machine, none of Qt's style and scale settings, and the locale
// C.UTF-8. A test that wants a display starts its own (PrivateDisplay) and names it to the
// process it starts.
#include <string>

namespace testsupport {

// Makes the world, unless this process already runs in one (a test started it).
void enterTestWorld();

// The world's folder (its home lies in it); empty outside one.
std::string testWorldFolder();

// Points libcups in this process (Qt's printer list and default printer, a queue's
// resolution and make and model) and every process started from now on at the scheduler
// listening on `socket`; returns the socket they went to before.
std::string useScheduler(const std::string& socket);

} // namespace testsupport
