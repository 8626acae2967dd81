#ifndef QUILLMARK_WINDOW_BASE_DH_TRANSPARENT_STATICS_H
#define QUILLMARK_WINDOW_BASE_DH_TRANSPARENT_STATICS_H

#include <wx/hyperlink.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

// Static controls that let their parent's background show behind them.
class DhStaticTextBase : public wxStaticText {
public:
    using wxStaticText::wxStaticText;
    bool HasTransparentBackground() override { return true; }
    void SetBg(wxBitmap* background) { background_ = background; }

private:
    wxBitmap* background_ = nullptr;
};

class DhStaticBitmapBase : public wxStaticBitmap {
public:
    using wxStaticBitmap::wxStaticBitmap;
    bool HasTransparentBackground() override { return true; }
    void SetBg(wxBitmap* background) { background_ = background; }

private:
    wxBitmap* background_ = nullptr;
};

class DhHyperLinkCtrlBase : public wxGenericHyperlinkCtrl {
public:
    using wxGenericHyperlinkCtrl::wxGenericHyperlinkCtrl;
    bool HasTransparentBackground() override { return true; }
    void SetBg(wxBitmap* background) { background_ = background; }

private:
    wxBitmap* background_ = nullptr;
};

#endif
