#include "window/content/dh_kind_tree.h"

#include <wx/intl.h>

#include "domain/kind_table.h"
#include "window/base/face_values.h"
#include "window/content/dh_tree_ctrl.h"

DhKindTree::DhKindTree(wxWindow* page, int id, const wxRect& rect)
    : tree_(
          new DhTreeCtrl(page, id, rect.GetPosition(), rect.GetSize(),
                         wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxBORDER_NONE)) {
    tree_->SetBackgroundColour(FaceEntryColour("/face/kindwindow/treectrl/colour"));
    tree_->SetIndent(2);
    const wxTreeItemId root = tree_->AddRoot("root");
    for (int kind = 0; kind < kDeviceKindCount; ++kind) {
        items_[kind] = tree_->AppendItem(root, wxString(), kind, kind);
    }
    tree_->Bind(wxEVT_TREE_ITEM_GETTOOLTIP, &DhKindTree::OnToolTip, this);
    SetCount(TreeCtrlIcon_CallHistory, 0);
}

int DhKindTree::KindOfItem(wxTreeItemId item) const {
    for (int kind = 0; kind < kDeviceKindCount; ++kind) {
        if (items_[kind] == item) return kind;
    }
    return -1;
}

void DhKindTree::SetCount(TreeCtrlIcon_Kind kind, int count, const wxString& problem) {
    counts_[kind] = count;
    problems_[kind] = problem;
    wxString label = wxGetTranslation(KindOf(kind).label) + wxString::Format(" (%d)", count);
    if (!problem.empty()) label += " !";
    tree_->SetItemText(items_[kind], label);
    tree_->SetItemTextColour(items_[kind], problem.empty() ? wxNullColour : *wxRED);
}

void DhKindTree::ShowLoaded(const Device& device) {
    for (int kind = 0; kind < kDeviceKindCount; ++kind) {
        const KindDescription& row = KindOf(kind);
        if (!row.IsLoaded(device)) continue;
        SetCount(row.kind, static_cast<int>(row.Count(device)), device.problems[kind]);
    }
}

void DhKindTree::Reset() {
    for (int kind = 0; kind < kDeviceKindCount; ++kind) {
        SetCount(static_cast<TreeCtrlIcon_Kind>(kind), 0);
    }
    tree_->UnselectAll();
}

void DhKindTree::Retranslate() {
    for (int kind = 0; kind < kDeviceKindCount; ++kind) {
        SetCount(static_cast<TreeCtrlIcon_Kind>(kind), counts_[kind], problems_[kind]);
    }
}

void DhKindTree::OnToolTip(wxTreeEvent& event) {
    const int kind = KindOfItem(event.GetItem());
    if (kind >= 0 && !problems_[kind].empty()) event.SetToolTip(problems_[kind]);
}
