#include "cli_password.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace {

// One line from fd without its line end; false at end of input before any byte.
bool ReadLine(int fd, std::string* line) {
    line->clear();
    char c;
    ssize_t got;
    bool any = false;
    while ((got = read(fd, &c, 1)) == 1) {
        any = true;
        if (c == '\n') break;
        *line += c;
    }
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return any;
}

}  // namespace

bool ReadPassword(const std::string& backup, bool fromStdin, std::string* password,
                  std::string* error) {
    if (fromStdin) {
        if (ReadLine(STDIN_FILENO, password)) return true;
        *error = "no password on standard input";
        return false;
    }
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        *error = "backup " + backup +
                 " is encrypted and there is no terminal to ask for its password on; "
                 "give it with --password-stdin";
        return false;
    }
    const std::string prompt = "Password for " + backup + ": ";
    (void)!write(tty, prompt.data(), prompt.size());
    termios saved{};
    const bool canHide = tcgetattr(tty, &saved) == 0;
    if (canHide) {
        termios hidden = saved;
        hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        hidden.c_lflag |= ECHONL;
        tcsetattr(tty, TCSAFLUSH, &hidden);
    }
    const bool read = ReadLine(tty, password);
    if (canHide) tcsetattr(tty, TCSAFLUSH, &saved);
    close(tty);
    if (!read) *error = "no password given";
    return read;
}
