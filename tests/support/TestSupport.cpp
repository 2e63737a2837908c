/*
 * Implements the shared test helpers. TempDir makes a unique folder under the system temporary
 * path and deletes it and everything in it on destruction. inChildProcess forks, enters a folder
 * in the child and sends the work's text back through a pipe. rerunInOwnFolder starts this same
 * executable again in a fresh folder, with TOLVANE_TEST_FOLDER marking the copy. runCommand and
 * haveTool go through a shell via popen.
 */
#include "support/TestSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir()
{
    std::string templ = (fs::temp_directory_path() / "tolvane-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in the buffer itself, so the string's own data is
    // passed and then kept as the path.
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir()
{
    // The error_code overload keeps the destructor from throwing when the folder is already gone.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string inChildProcess(const std::string& folder, const std::function<std::string()>& work)
{
    int out[2];
    if (pipe(out) != 0)
        return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        // Only the child changes folder, so the test program's working folder is untouched.
        const std::string result = ::chdir(folder.c_str()) == 0 ? work() : "cannot enter " + folder;
        const bool written = write(out[1], result.data(), result.size()) == ssize_t(result.size());
        _exit(written ? 0 : 1);
    }
    // The parent must close its write end, or the read loop would never see end of file after the
    // child exits.
    close(out[1]);
    std::string result;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        result.append(buf, std::size_t(n));
    close(out[0]);
    int status = 0;
    // A failed fork still reaches here: with both write ends closed, the loop read nothing.
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return "no child process";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        result += " (the child process died)";
    return result;
}

int rerunInOwnFolder(char** argv)
{
    if (std::getenv("TOLVANE_TEST_FOLDER"))
        return -1;
    TempDir folder;
    setenv("TOLVANE_TEST_FOLDER", folder.path().c_str(), 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.path().c_str());
    pid_t pid = -1;
    // The copy inherits TOLVANE_TEST_FOLDER through environ and so returns -1 at the check above;
    // the folder is removed when it goes out of scope after the wait.
    const int failed = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        std::fprintf(stderr, "cannot start the tests in %s: %s\n", folder.path().c_str(), std::strerror(failed));
        return 1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A copy killed by signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

CommandResult runCommand(const std::string& commandLine)
{
    CommandResult result;
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (!pipe)
        return result;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        result.output.append(buf, n);
    int status = pclose(pipe);
    // -1 when the shell was ended by a signal.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool haveTool(const std::string& name)
{
    // Comparing the output, not the exit code, means a shell that cannot run still counts as no
    // tool.
    return runCommand("command -v '" + name + "' >/dev/null 2>&1 && echo yes").output == "yes\n";
}

std::string missingTool(std::initializer_list<const char*> tools)
{
    for (const char* tool : tools)
        if (!haveTool(tool))
            return tool;
    return {};
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace testsupport
