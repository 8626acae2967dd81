#ifndef QUILLMARK_APP_MAIN_FRAME_H
#define QUILLMARK_APP_MAIN_FRAME_H

#include <wx/frame.h>

// A fixed-size frame: caption, close and minimise boxes, no maximise box, no resizing. Shows the
// outcome of the update check.
class MainFrame : public wxFrame {
public:
    virtual bool Create(int id, const wxString& title);
    virtual bool CreateWithSize(int id, const wxString& title, const wxSize& size);
    virtual void OnClose(wxCloseEvent& event);

    void OnCheckForUpdate(wxCommandEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

#endif
