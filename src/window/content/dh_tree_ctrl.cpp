#include "window/content/dh_tree_ctrl.h"

#include <wx/imaglist.h>
#include <wx/utils.h>

#include "common/image_util.h"
#include "domain/kind_table.h"

namespace {

enum { kDefaultIconSize = 16 };

}  // namespace

DhTreeCtrl::DhTreeCtrl(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style)
    : wxGenericTreeCtrl(parent, id, pos, size, style, wxDefaultValidator, wxTreeCtrlNameStr),
      m_imageSize(kDefaultIconSize) {
    m_lastItem = wxTreeItemId();
    CreateImageList(kDefaultIconSize);
}

void DhTreeCtrl::CreateImageList(int size) {
    if (size == -1) {
        SetImageList(nullptr);
        return;
    }
    if (size == 0) {
        size = m_imageSize;
    } else {
        m_imageSize = size;
    }
    wxBusyCursor busy;
    auto* images = new wxImageList(size, size, false, 1);
    for (int kind = 0; kind < kDeviceKindCount; ++kind) {
        const wxBitmap icon =
            ImageUtil::GetBitmapResource(KindOf(kind).iconFile, wxBITMAP_TYPE_PNG);
        if (icon.GetWidth() == size) {
            images->Add(icon);
        } else {
            wxImage image = icon.ConvertToImage();
            images->Add(wxBitmap(image.Rescale(size, size, wxIMAGE_QUALITY_NORMAL)));
        }
    }
    AssignImageList(images);
}

wxBEGIN_EVENT_TABLE(DhTreeCtrl, wxGenericTreeCtrl) wxEND_EVENT_TABLE()
