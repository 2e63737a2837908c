#pragma once
// Small helpers the test programs share.
#include <functional>
#include <initializer_list>
#include <string>

namespace testsupport {

// A fresh empty folder that is removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Runs `work` in a child process of the test program started in `folder` and returns what it
// returned, for code that works in the current folder: the test program's own stays as it is.
// A child that dies says so in the text returned.
std::string inChildProcess(const std::string& folder, const std::function<std::string()>& work);

// Every test program works in an empty folder of its own, as the program works in the folder
// it is started in: unless it already runs in one (TOLVANE_TEST_FOLDER names it), it starts
// itself again in a fresh folder, waits, removes that folder however the copy ended and
// returns the copy's exit code. -1 when this already is the copy.
int rerunInOwnFolder(char** argv);

struct CommandResult {
    int exitCode = -1;
    std::string output; // standard output only
};

// Runs a shell command line and collects its standard output.
CommandResult runCommand(const std::string& commandLine);

// True when an executable of that name is on PATH.
bool haveTool(const std::string& name);
// The first of the tools that is not on PATH; empty when every one is.
std::string missingTool(std::initializer_list<const char*> tools);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

} // namespace testsupport
