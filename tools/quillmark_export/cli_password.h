#ifndef QUILLMARK_TOOLS_CLI_PASSWORD_H
#define QUILLMARK_TOOLS_CLI_PASSWORD_H

#include <string>

// An encrypted backup's password: the first line of standard input when fromStdin, else asked
// for on the terminal (/dev/tty) without echo. False with the reason in error when there is no
// terminal to ask on or nothing could be read.
bool ReadPassword(const std::string& backup, bool fromStdin, std::string* password,
                  std::string* error);

#endif
