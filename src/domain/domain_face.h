#ifndef QUILLMARK_DOMAIN_DOMAIN_FACE_H
#define QUILLMARK_DOMAIN_DOMAIN_FACE_H

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <map>

// Plain case-sensitive text order of face keys.
struct FaceConfigMapCmp {
    bool operator()(const wxString& a, const wxString& b) const { return a.compare(b) < 0; }
};

using FaceConfigMap = std::map<wxString, wxRect*, FaceConfigMapCmp>;

// Window layout from Themes/face.xml: key ("/face/toolwindow") to x, y, width, height. The map
// owns its rectangles for the life of the process.
extern FaceConfigMap* gFaceConfigMap;

class DomainFace {
public:
    // -1 when the file cannot be opened, else 0 (also after a parse error, which is reported on
    // standard error; entries read before it stay).
    static int LoadFace(const wxString& path);
    // The rectangle of a key; a key the face file lacks yields an all-zero rectangle that is kept
    // under the key, so callers never see null.
    static wxRect* GetRect(const wxString& key);
};

#endif
