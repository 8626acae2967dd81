#include "domain/record_marks.h"

#include <wx/intl.h>

#include <vector>

namespace {

// "text [mark, mark]" (or with other brackets); text alone without marks.
wxString WithMarks(const wxString& text, const std::vector<wxString>& marks,
                   const char* open = "[", const char* close = "]") {
    if (marks.empty()) return text;
    wxString joined;
    for (const wxString& mark : marks) {
        if (!joined.empty()) joined << ", ";
        joined << mark;
    }
    joined = open + joined + close;
    return text.empty() ? joined : text + " " + joined;
}

struct KindName {
    const char* kind;
    const char* name;
};

// Call kinds worth naming: a plain phone call is what every call was before.
const KindName kCallKinds[] = {
    {"FaceTime Video", wxTRANSLATE("FaceTime Video")},
    {"FaceTime Audio", wxTRANSLATE("FaceTime Audio")},
    {"App", wxTRANSLATE("App Call")},
};

const KindName kValueKinds[] = {
    {"email", wxTRANSLATE("E-mail")},    {"address", wxTRANSLATE("Address")},
    {"url", wxTRANSLATE("Web Page")},    {"im", wxTRANSLATE("Instant Message")},
    {"related", wxTRANSLATE("Related")}, {"social", wxTRANSLATE("Social Profile")},
    {"date", wxTRANSLATE("Date")},
};

const char* NameOf(const KindName* names, size_t count, const wxString& kind) {
    for (size_t i = 0; i < count; ++i) {
        if (kind == names[i].kind) return names[i].name;
    }
    return nullptr;
}

}  // namespace

wxString CallTypeText(const CallHistory& call) {
    std::vector<wxString> marks;
    if (call.missed) marks.push_back(_("Missed"));
    if (const char* name = NameOf(kCallKinds, std::size(kCallKinds), call.call_kind)) {
        marks.push_back(wxGetTranslation(name));
    }
    return WithMarks(call.type, marks, "(", ")");
}

wxString CallAddressText(const CallHistory& call) {
    if (!call.address.empty()) return call.address;
    return call.participant_names.empty() ? call.participants : call.participant_names;
}

wxString ContactLabelText(const wxString& label, const wxString& kind) {
    const char* name = NameOf(kValueKinds, std::size(kValueKinds), kind);
    if (name == nullptr) return label;
    const wxString translated = wxGetTranslation(name);
    return label.empty() || label == translated ? translated : label + " (" + translated + ")";
}

wxString NoteTitleText(const Note& note) {
    std::vector<wxString> marks;
    if (note.locked) marks.push_back(_("Locked"));
    if (note.deleted) marks.push_back(_("Recently Deleted"));
    return WithMarks(note.title, marks);
}

wxString NoteBodyText(const Note& note) {
    return note.locked && note.body.empty() ? _("Locked note: its text is not in the backup.")
                                            : note.body;
}

wxString SafariTypeText(const SafariHistory& entry) {
    const wxString type = entry.type == "tab" ? _("Open Tab") : entry.type;
    return entry.profile.empty() ? type : type + " (" + entry.profile + ")";
}

wxString MemoTitleText(const VoiceMemos& memo) {
    return memo.deleted ? WithMarks(memo.title, {_("Recently Deleted")}) : memo.title;
}

wxString ReminderTitleText(const Calendar& reminder) {
    return reminder.list.empty() ? reminder.title : WithMarks(reminder.title, {reminder.list});
}

wxString PhotoCaptionText(const Photo& photo) {
    std::vector<wxString> marks;
    if (!photo.live_video_path.empty()) marks.push_back(_("Live Photo"));
    if (photo.hidden) marks.push_back(_("Hidden"));
    if (photo.deleted) marks.push_back(_("Recently Deleted"));
    return WithMarks(photo.file_name, marks);
}
