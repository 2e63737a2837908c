#pragma once
// Ctrl+C (SIGINT) during `tolvane print`: the run notices it between sheets and stops once the
// sheet being printed is out, instead of the process dying in the middle of a job. A second
// Ctrl+C ends the process as usual.
class InterruptStop {
public:
    InterruptStop();  // catches SIGINT while it lives
    ~InterruptStop(); // the handler that was there before comes back
    InterruptStop(const InterruptStop&) = delete;
    InterruptStop& operator=(const InterruptStop&) = delete;

    // Whether Ctrl+C was pressed since the latest InterruptStop began.
    static bool requested();
};
