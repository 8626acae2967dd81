#ifndef QUILLMARK_WINDOW_BASE_DH_TRANSPARENT_STATICS_H
#define QUILLMARK_WINDOW_BASE_DH_TRANSPARENT_STATICS_H

#include <wx/hyperlink.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

// A static control that lets its parent's background show behind it.
template <class Control>
class DhTransparentStatic : public Control {
public:
    using Control::Control;
    bool HasTransparentBackground() override { return true; }
    // Not owned; kept for skinned owners.
    void SetBg(wxBitmap* background) { background_ = background; }

private:
    wxBitmap* background_ = nullptr;
};

class DhStaticTextBase : public DhTransparentStatic<wxStaticText> {
public:
    using DhTransparentStatic::DhTransparentStatic;
};

class DhStaticBitmapBase : public DhTransparentStatic<wxStaticBitmap> {
public:
    using DhTransparentStatic::DhTransparentStatic;
};

class DhHyperLinkCtrlBase : public DhTransparentStatic<wxGenericHyperlinkCtrl> {
public:
    using DhTransparentStatic::DhTransparentStatic;
};

#endif
