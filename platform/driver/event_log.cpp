/*
 * Writes JSON lines through a raw file descriptor, to a file or to standard output; after the
 * first failed write the error is kept and later lines are dropped.
 */
#include "platform/driver/event_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/json_text.h"

namespace pf {

EventLog::~EventLog() {
    // own_ stays false for standard output, which the rest of the process still uses.
    if (own_ && fd_ >= 0) ::close(fd_);
}

bool EventLog::Open(const std::string& file, std::string& error) {
    file_ = file;
    if (file == "-") {
        fd_ = STDOUT_FILENO;
        return true;
    }
    // O_TRUNC empties an existing file, so a log holds one run.
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = "cannot write the event log " + file + ": " + std::strerror(errno);
        return false;
    }
    own_ = true;
    return true;
}

void EventLog::Write(const Json& line) {
    if (fd_ < 0 || !error_.empty()) return;
    std::string text = DumpJson(line);
    text.push_back('\n');
    // Anything the process printed through stdio goes first, so lines never interleave.
    if (fd_ == STDOUT_FILENO) std::fflush(stdout);
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (errno == EINTR) continue;
            error_ = "cannot write the event log " + (file_ == "-" ? std::string("to standard output") : file_) +
                     ": " + std::strerror(errno);
            return;
        }
        // write may accept only part of the text; the loop carries on with the remainder.
        p += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace pf
