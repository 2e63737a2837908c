#pragma once
// What stops a print run, for a person (lines on standard error) or for a script (JSON lines
// on standard output, with --json).
#include <stdexcept>
#include <string>
#include <vector>

// One problem and where it is.
struct RunProblem {
    std::string item;           // the barcode of the item it concerns; empty: the whole run
    int sheet = 0;              // from 1; 0: not on a sheet
    int cell = 0;               // from 1, row by row; 0: not in a cell
    std::string kind = "error"; // an error prints nothing; a "warning" prints all the same
    std::string message;        // the whole line a person reads (active code page)
    std::string check;          // what the check before printing found ("off-label"); empty: no finding
};

// A run that prints nothing and why.
class ERunRefused : public std::runtime_error {
public:
    // One problem, its message the whole reason.
    explicit ERunRefused(RunProblem problem);
    explicit ERunRefused(const std::string& message);
    // The problems listed under a heading that says what they stopped.
    ERunRefused(const std::string& heading, std::vector<RunProblem> problems);

    const std::vector<RunProblem>& problems() const { return problems_; }
    // For a person: the reason, or the heading and an indented line per problem.
    std::string report() const;

private:
    std::vector<RunProblem> problems_;
    bool listed_;
};

// The problem as one line of JSON (UTF-8, no line break): {"cell": n, "item": "...", "kind":
// "error", "message": "...", "sheet": n, "check": "off-label"}, null for the parts that do not
// apply.
std::string problemJsonLine(const RunProblem& problem);
