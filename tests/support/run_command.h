// Runs a shell command line and collects what it prints (standard error too when the line says 2>&1).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testing_support {

struct CommandResult {
    int status;  // the exit status; -1 when the command could not run or did not exit
    std::string out;
};

inline CommandResult RunCommand(const std::string& line) {
    CommandResult r{-1, ""};
    FILE* p = popen(line.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    const int st = pclose(p);
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
    return r;
}

}  // namespace testing_support
