#ifndef QUILLMARK_COMMON_IMAGE_UTIL_H
#define QUILLMARK_COMMON_IMAGE_UTIL_H

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/window.h>

// Theme pictures, loaded by their path inside Themes/default.zip, and the few image operations the
// skinned controls need. A picture that does not load or a rectangle outside its picture is a
// broken installation: a message box says so and an empty bitmap is returned.
class ImageUtil {
public:
    virtual ~ImageUtil() = default;

    static wxBitmap GetBitmapResource(const wxString& name, long type);
    // Caller owns the returned bitmap; it is never null but may be invalid after a failure.
    static wxBitmap* GetBitmapResourceP(const wxString& name, long type);

    static wxBitmap GetBackgroundImageFromPosition(wxBitmap& source, int x, int y, int width,
                                                   int height);
    // Caller owns the returned bitmap; it is never null but may be invalid after a failure.
    static wxBitmap* GetBackgroundImageFromPositionP(wxBitmap& source, int x, int y, int width,
                                                     int height);

    // The image must have a mask colour and no alpha channel yet.
    static void ConvertMaskToAlpha(wxImage& image);
    // Semi-transparent pixels below threshold become fully transparent; null when the picture
    // does not load. Caller owns the result.
    static wxBitmap* GetWholeMaskImage(const wxString& name, int threshold, long type);
    static wxBitmap GetNativeRadioBitmap(wxWindow* window, int flags);

    // The archive the pictures come from: the install directory + "/Themes/default.zip" unless
    // another one was set (an empty path restores that default).
    static wxString GetThemeArchive();
    static void SetThemeArchive(const wxString& path);

private:
    static wxImage LoadImage(const wxString& name, long type, bool quiet);
};

#endif
