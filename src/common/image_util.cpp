#include "common/image_util.h"

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/renderer.h>

#include <memory>

#include "common/app_util.h"

namespace {

wxString& ThemeArchiveOverride() {
    static wxString path;
    return path;
}

void ShowLoadFailure(const wxString& name) {
    wxMessageBox("picture can not load: " + name, wxMessageBoxCaptionStr, wxOK | wxCENTRE, nullptr);
}

void ShowFaceFailure(int x, int y, int width, int height, int maxWidth, int maxHeight) {
    wxMessageBox(wxString::Format(" face config is wrong. x=%d,y=%d,width=%d,height=%d; \nMax "
                                  "width is %d,Max height is %d.\n(x+width) must <= Max width "
                                  "AND (y+height) must <= Max height",
                                  x, y, width, height, maxWidth, maxHeight),
                 wxMessageBoxCaptionStr, wxOK | wxCENTRE, nullptr);
}

}  // namespace

wxString ImageUtil::GetThemeArchive() {
    const wxString& path = ThemeArchiveOverride();
    return path.empty() ? AppUtil::getInstallDirectory() + "/Themes/default.zip" : path;
}

void ImageUtil::SetThemeArchive(const wxString& path) { ThemeArchiveOverride() = path; }

wxImage ImageUtil::LoadImage(const wxString& name, long type, bool quiet) {
    // Decoders log warnings (for example about colour profiles) that would pop up as boxes.
    std::unique_ptr<wxLogNull> noLog(quiet ? new wxLogNull : nullptr);
    const wxString location =
        wxFileSystem::FileNameToURL(wxFileName(GetThemeArchive())) + "#zip:" + name;
    wxFileSystem fileSystem;
    std::unique_ptr<wxFSFile> file(fileSystem.OpenFile(location, wxFS_READ));
    if (!file || file->GetStream() == nullptr) return wxImage();
    return wxImage(*file->GetStream(), static_cast<wxBitmapType>(type), -1);
}

wxBitmap ImageUtil::GetBitmapResource(const wxString& name, long type) {
    wxImage image = LoadImage(name, type, true);
    wxBitmap bitmap = image.IsOk() ? wxBitmap(image, -1, 1.0) : wxBitmap();
    if (!bitmap.IsOk()) {
        ShowLoadFailure(name);
        return wxBitmap();
    }
    return bitmap;
}

wxBitmap* ImageUtil::GetBitmapResourceP(const wxString& name, long type) {
    return new wxBitmap(GetBitmapResource(name, type));
}

wxBitmap ImageUtil::GetBackgroundImageFromPosition(wxBitmap& source, int x, int y, int width,
                                                   int height) {
    const int maxWidth = source.IsOk() ? source.GetWidth() : 0;
    const int maxHeight = source.IsOk() ? source.GetHeight() : 0;
    // An empty or negative rectangle is as wrong as one that overflows: the toolkit cannot make
    // a bitmap of it.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > maxWidth ||
        y + height > maxHeight) {
        ShowFaceFailure(x, y, width, height, maxWidth, maxHeight);
        return wxBitmap();
    }
    // A sub-bitmap keeps the alpha channel and mask of the source, which a blit into a new
    // opaque bitmap would lose (the rounded caps of the button skins).
    return source.GetSubBitmap(wxRect(x, y, width, height));
}

wxBitmap* ImageUtil::GetBackgroundImageFromPositionP(wxBitmap& source, int x, int y, int width,
                                                     int height) {
    return new wxBitmap(GetBackgroundImageFromPosition(source, x, y, width, height));
}

void ImageUtil::ConvertMaskToAlpha(wxImage& image) {
    wxCHECK_RET(image.HasMask() && !image.HasAlpha(), "image.HasMask() && !image.HasAlpha()");
    const unsigned char r = image.GetMaskRed();
    const unsigned char g = image.GetMaskGreen();
    const unsigned char b = image.GetMaskBlue();
    image.InitAlpha();  // takes the mask over as alpha 0 and removes it
    const long pixels = static_cast<long>(image.GetWidth()) * image.GetHeight();
    const unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (long i = 0; i < pixels; ++i) {
        const bool masked = rgb[3 * i] == r && rgb[3 * i + 1] == g && rgb[3 * i + 2] == b;
        alpha[i] = masked ? 0 : 255;
    }
    image.SetMask(false);
}

wxBitmap* ImageUtil::GetWholeMaskImage(const wxString& name, int threshold, long type) {
    wxImage image = LoadImage(name, type, false);
    if (!image.IsOk()) return nullptr;
    if (!image.HasAlpha()) return new wxBitmap(image);
    const long pixels = static_cast<long>(image.GetWidth()) * image.GetHeight();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (long i = 0; i < pixels; ++i) {
        if (alpha[i] > 0 && alpha[i] < threshold) {
            rgb[3 * i] = image.GetMaskRed();
            rgb[3 * i + 1] = image.GetMaskGreen();
            rgb[3 * i + 2] = image.GetMaskBlue();
            alpha[i] = 0;
        }
    }
    return new wxBitmap(image);
}

wxBitmap ImageUtil::GetNativeRadioBitmap(wxWindow* window, int flags) {
    wxRendererNative& renderer = wxRendererNative::Get();
    const wxSize size = renderer.GetCheckBoxSize(window);
    wxImage blank(size);
    blank.InitAlpha();
    memset(blank.GetAlpha(), 0, static_cast<size_t>(size.x) * size.y);
    wxBitmap bitmap(blank);
    bitmap.SetMask(new wxMask(bitmap, *wxBLACK));
    {
        wxMemoryDC dc(bitmap);
        renderer.DrawRadioBitmap(window, dc, wxRect(size), flags);
    }
    return bitmap;
}
