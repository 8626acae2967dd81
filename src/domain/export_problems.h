#ifndef QUILLMARK_DOMAIN_EXPORT_PROBLEMS_H
#define QUILLMARK_DOMAIN_EXPORT_PROBLEMS_H

#include <wx/string.h>

#include <vector>

// Why items of one export were not written: the distinct causes in the order they were met,
// from errno. Filled by the export thread, handed to the window with the finished event.
class ExportProblems {
public:
    // A failure writing into the chosen folder.
    void AddWriteFailure(int error) { Add(error, false); }
    // A failure reading an item's file inside the backup.
    void AddReadFailure(int error) { Add(error, true); }

    bool Empty() const { return causes_.empty(); }

    // The first causes, at most limit, translated and joined: "disk full, permission denied".
    wxString Describe(size_t limit = 3) const;

private:
    struct Cause {
        bool reading;
        int error;
    };
    void Add(int error, bool reading);

    std::vector<Cause> causes_;
};

#endif
