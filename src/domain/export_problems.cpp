/*
 * Collects the causes of failed export items, keeping each cause once, and lists them for the user
 * in the order they first occurred. Errors that mean the same thing to a user, such as a quota
 * error and a full disk, count as one cause.
 */
#include "domain/export_problems.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <cerrno>

namespace {

// Errors that name the same thing for a user are told once.
int Kind(int error) {
    switch (error) {
        case EDQUOT:
            return ENOSPC;
        case EPERM:
            return EACCES;
        case ENOTDIR:
            return ENOENT;
        default:
            return error;
    }
}

wxString DescribeOne(bool reading, int error) {
    if (reading) return _("file missing or unreadable in the backup");
    switch (Kind(error)) {
        case ENOSPC:
            return _("disk full");
        case EACCES:
            return _("permission denied");
        case EROFS:
            return _("read-only folder");
        case ENAMETOOLONG:
            return _("name too long");
        case EFBIG:
            return _("file too large for the folder");
        case ENOENT:
            return _("folder not found");
        default:
            return wxSysErrorMsgStr(static_cast<unsigned long>(error));
    }
}

}  // namespace

void ExportProblems::Add(int error, bool reading) {
    // All read failures count as one cause, whatever their error number. Write failures are
    // compared by their merged kind.
    const int kind = reading ? 0 : Kind(error);
    for (const Cause& cause : causes_) {
        if (cause.reading == reading && (reading || Kind(cause.error) == kind)) return;
    }
    // The first error of a kind is the one kept. EDQUOT stored first is still described as "disk
    // full".
    causes_.push_back({reading, error});
}

wxString ExportProblems::Describe(size_t limit) const {
    wxString text;
    // Only the first limit causes are joined with ", ". A limit of 0 gives an empty text.
    for (size_t i = 0; i < causes_.size() && i < limit; ++i) {
        if (i > 0) text += ", ";
        text += DescribeOne(causes_[i].reading, causes_[i].error);
    }
    return text;
}
