#ifndef QUILLMARK_WINDOW_CONTENT_DH_TREE_CTRL_H
#define QUILLMARK_WINDOW_CONTENT_DH_TREE_CTRL_H

#include <wx/treectrl.h>  // declares the generic tree it derives from

// The kind tree: a plain tree whose image list holds the eleven kind icons, icon index = kind.
class DhTreeCtrl : public wxGenericTreeCtrl {
public:
    DhTreeCtrl(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style);

    // size -1 removes the icons; 0 rebuilds them at the last size used.
    void CreateImageList(int size);

    wxTreeItemId GetLastItem() const { return m_lastItem; }
    void SetLastItem(wxTreeItemId item) { m_lastItem = item; }
    int GetImageSize() const { return m_imageSize; }

private:
    int m_imageSize;
    wxTreeItemId m_lastItem;

    wxDECLARE_EVENT_TABLE();
};

#endif
