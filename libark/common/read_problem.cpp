#include "read_problem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

std::string CouldNotRead(const std::string& path, const char* reason) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name + " could not be read: " + reason;
}

const char* FileOpenProblem(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        return errno == EACCES ? readproblem::kPermissionDenied : nullptr;
    }
    if (!S_ISREG(st.st_mode)) return readproblem::kNotAFile;
    if (access(path.c_str(), R_OK) != 0 && errno == EACCES) {
        return readproblem::kPermissionDenied;
    }
    return nullptr;
}
