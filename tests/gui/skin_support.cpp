/*
 * Shared helpers for the skin tests. They find the stage folder that holds the built theme archive
 * and the source tree this file was compiled from. They point the image loader at the staged
 * archive and load the staged face file, and they make one-colour bitmaps and read single pixels
 * back. Handlers are registered only once per process, but the archive and face file are set on
 * every call to UseStagedSkin, so a test that changed the archive gets the staged one back in its
 * next SetUp.
 */
#include "skin_support.h"

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>

#include "common/app_util.h"
#include "common/image_util.h"
#include "domain/domain_face.h"

namespace skintest {

// The install folder is tried first, then one and then two levels up with /stage. The first
// candidate holding Themes/default.zip is made absolute with its .. parts removed; if none holds
// it, the install folder itself is returned.
wxString StageDir() {
    const wxString here = AppUtil::getInstallDirectory();
    // The test binaries sit in the build tree below the build folder that holds the stage.
    for (const wxString& candidate : {here, here + "/../stage", here + "/../../stage"}) {
        if (!wxFileName::FileExists(candidate + "/Themes/default.zip")) continue;
        wxFileName stage = wxFileName::DirName(candidate);
        stage.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        return stage.GetPath();
    }
    return here;
}

std::string SourceDir() {
    // __FILE__ gives the path this file was compiled under, and everything from /tests/gui/ onward
    // is cut off. If that part is not found, rfind gives npos and the whole path is returned.
    const std::string self = __FILE__;
    return self.substr(0, self.rfind("/tests/gui/"));
}

void UseStagedSkin() {
    // The static guard keeps the archive handler from being added again on every SetUp.
    static bool handlersAdded = false;
    if (!handlersAdded) {
        // All image handlers are loaded only when no PNG handler is registered yet.
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxInitAllImageHandlers();
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        handlersAdded = true;
    }
    // The archive is set again on each call because ThemeTest::TearDown clears it and other tests
    // point it at their own zips.
    ImageUtil::SetThemeArchive(StageDir() + "/Themes/default.zip");
    DomainFace::LoadFace(StageDir() + "/Themes/face.xml");
}

wxBitmap Solid(int width, int height, const wxColour& colour) {
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    return wxBitmap(image);
}

wxColour PixelOf(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

}  // namespace skintest
