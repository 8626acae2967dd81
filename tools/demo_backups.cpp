// Writes the sample backups into a folder.
//   demo-backups OUTPUT_FOLDER
#include "demo_backups.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        // A wrong command line exits with 2, a failed write with 1 after printing the exception's
        // message to standard error.
        return 2;
    }
    std::string root = argv[1];
    // WriteDemoBackups always receives a root ending in "/".
    if (root.back() != '/') root += '/';
    try {
        testsupport::WriteDemoBackups(root);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo-backups: %s\n", error.what());
        return 1;
    }
    std::printf("Wrote 3 sample backups to %s\n", root.c_str());
    return 0;
}
