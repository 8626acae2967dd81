#include "backup_root.h"

#include <cstdlib>
#include <cstring>

#include "libark.h"

namespace {

const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

}  // namespace

std::string GetBackupRoot() {
    if (const char* root = NonEmptyEnv("QUILLMARK_BACKUP_ROOT")) return WithSlash(root);
    if (const char* data = NonEmptyEnv("XDG_DATA_HOME")) {
        return WithSlash(data) + "MobileSync/Backup/";
    }
    if (const char* home = NonEmptyEnv("HOME")) {
        return WithSlash(home) + ".local/share/MobileSync/Backup/";
    }
    return std::string();
}

char* GetBackupRootFolder(void) {
    const std::string root = GetBackupRoot();
    return root.empty() ? nullptr : strdup(root.c_str());
}
