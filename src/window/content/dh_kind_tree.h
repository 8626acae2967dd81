#ifndef QUILLMARK_WINDOW_CONTENT_DH_KIND_TREE_H
#define QUILLMARK_WINDOW_CONTENT_DH_KIND_TREE_H

#include <wx/gdicmn.h>
#include <wx/treebase.h>

#include "domain/device.h"
#include "domain/kind_records.h"

class DhTreeCtrl;
class wxTreeEvent;
class wxWindow;

// The kind page's tree: one item per kind in kind order, labelled "name (count)". A kind libArk
// could not read completely is drawn in red with a "!" after its count, and its item's tool tip
// gives the reason.
class DhKindTree {
public:
    DhKindTree(wxWindow* page, int id, const wxRect& rect);

    DhTreeCtrl* Control() const { return tree_; }
    wxTreeItemId Item(TreeCtrlIcon_Kind kind) const { return items_[kind]; }
    // The kind of item; -1 when it is none of the kinds' items.
    int KindOfItem(wxTreeItemId item) const;

    // The kind's label with its count and, when problem is not empty, its mark.
    void SetCount(TreeCtrlIcon_Kind kind, int count, const wxString& problem = wxString());
    // Counts and marks of the device's loaded kinds; the others keep their labels.
    void ShowLoaded(const Device& device);
    // Every kind at (0) without marks, nothing selected.
    void Reset();
    // Labels in the current language, counts and marks kept.
    void Retranslate();

private:
    void OnToolTip(wxTreeEvent& event);

    DhTreeCtrl* tree_;
    wxTreeItemId items_[kDeviceKindCount];
    int counts_[kDeviceKindCount] = {};
    wxString problems_[kDeviceKindCount];
};

#endif
