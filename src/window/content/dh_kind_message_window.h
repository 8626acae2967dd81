#ifndef QUILLMARK_WINDOW_CONTENT_DH_KIND_MESSAGE_WINDOW_H
#define QUILLMARK_WINDOW_CONTENT_DH_KIND_MESSAGE_WINDOW_H

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>

#include <vector>

#include "common/vo_base.h"

class Sms;

// One laid-out bubble: top piece with the date, the middle piece repeated behind the text lines,
// the bottom piece.
class MessageShow : public VoBase {
public:
    MessageShow();

    int m_outgoing;
    int m_textOffsetX;
    wxString m_date;
    int m_topX;
    int m_topY;
    int m_centerX;
    int m_centerY;
    int m_centerHeight;
    int m_firstLineOffset;
    int m_lineHeight;
    int m_lineSpacing;
    wxArrayString m_lines;
    int m_bottomX;
    int m_bottomY;
    wxBitmap* m_topImage;  // the three pieces of its direction; not owned
    wxBitmap* m_centerImage;
    wxBitmap* m_bottomImage;
};

// The selected conversation as speech bubbles, received on the left and sent on the right, one
// under the other in a vertically scrolling area 400 pixels wide.
class DhKindMessageWindow : public wxScrolled<wxWindow> {
public:
    DhKindMessageWindow(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size);
    ~DhKindMessageWindow() override;

    // Replaces all bubbles by those of the conversation; row does not change the layout.
    void ChangeMessage(Sms* conversation, int row);
    void AppendMessageInfo(MessageShow* show);
    void ResetFirstMessageY();
    // Leaves the view empty (Back).
    void ResetMessageShow();

    const std::vector<MessageShow*>& GetMessageShows() const { return m_shows; }
    // Draws the bubbles that meet the given logical rows [top, bottom).
    void DrawMessageShows(wxDC& dc, int top, int bottom);

    void OnPaint(wxPaintEvent& event);

private:
    bool PiecesLoaded() const;
    void ClearShows();
    MessageShow* LayOutMessage(const wxString& text, const wxString& date, bool outgoing,
                               wxDC& measure);
    wxArrayString SplitLines(const wxString& text, wxDC& measure);
    void DrawMessageShow(wxDC& dc, const MessageShow& show);

    wxTextCtrl* m_measureText;
    std::vector<MessageShow*> m_shows;
    int m_bubbleX;
    int m_nextY;
    int m_firstY;
    wxBitmap* m_incomingBottom;
    wxBitmap* m_incomingCenter;
    wxBitmap* m_incomingTop;
    wxBitmap* m_outgoingBottom;
    wxBitmap* m_outgoingCenter;
    wxBitmap* m_outgoingTop;

    wxDECLARE_EVENT_TABLE();
};

#endif
