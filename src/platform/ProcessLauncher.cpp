/*
 * Starts helper programs with posix_spawnp and reaps them later by polling. setForThisProcess()
 * records each setting it makes in ownSettings(), and start() reads that list to keep those
 * settings out of the child's environment. collectEnded() takes the process ids start() returned.
 */
#include "platform/ProcessLauncher.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace rl::process {

namespace {
/// "NAME=" of each setting setForThisProcess made.
std::vector<std::string>& ownSettings() {
    static std::vector<std::string> names;
    return names;
}
}  // namespace

void setForThisProcess(const char* name, const char* value) {
    // A setting that already exists is neither changed nor recorded, so started programs still
    // inherit it.
    if (std::getenv(name) || ::setenv(name, value, 0) != 0) return;
    // The "=" keeps a recorded "FOO=" from also matching "FOOBAR=1" in start().
    ownSettings().push_back(std::string(name) + "=");
}

Started start(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        bool own = false;
        for (const std::string& prefix : ownSettings())
            own = own || std::strncmp(*e, prefix.c_str(), prefix.size()) == 0;
        if (!own) env.push_back(*e);
    }
    env.push_back(nullptr);
    Started s;
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), env.data());
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        s.error = std::strerror(rc);
        return s;
    }
    s.pid = static_cast<int>(pid);
    return s;
}

std::vector<Ended> collectEnded(std::vector<int>& running) {
    std::vector<Ended> out;
    for (auto it = running.begin(); it != running.end();) {
        int status = 0;
        const pid_t r = ::waitpid(static_cast<pid_t>(*it), &status, WNOHANG);
        if (r == 0 || (r < 0 && errno == EINTR)) {
            ++it;
            continue;
        }
        // A waitpid failure other than EINTR also lands here, reported as -1 and dropped from the
        // list.
        Ended e{*it, -1};
        if (r > 0 && WIFEXITED(status)) e.exitCode = WEXITSTATUS(status);
        out.push_back(e);
        it = running.erase(it);
    }
    return out;
}

}  // namespace rl::process
