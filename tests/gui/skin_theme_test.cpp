// Theme pictures from the zip archive, their failure messages, and the shipped face file checked
// against the shipped pictures.
#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <map>
#include <string>
#include <vector>

#include "common/image_util.h"
#include "domain/domain_face.h"
#include "gui_support.h"
#include "skin_support.h"
#include "temp_dir.h"

using skintest::PixelOf;
using skintest::Solid;

namespace {

// Every picture a window loads by name.
const char* const kThemePictures[] = {
    "application/application.png",
    "image/base/bg.png",
    "image/base/bg2.png",
    "image/base/big-normal.png",
    "image/base/big-current.png",
    "image/base/big-pressed.png",
    "image/base/lock.png",
    "image/base/delete.png",
    "image/base/warning.png",
    "image/toolbar/home-normal.png",
    "image/toolbar/home-current.png",
    "image/toolbar/home-pressed.png",
    "image/toolbar/help-normal.png",
    "image/toolbar/help-current.png",
    "image/toolbar/help-pressed.png",
    "image/content/call-history.png",
    "image/content/contacts.png",
    "image/content/messages.png",
    "image/content/message_attachment.png",
    "image/content/notes.png",
    "image/content/safari.png",
    "image/content/calendar.png",
    "image/content/reminders.png",
    "image/content/voice-memos.png",
    "image/content/camera-roll.png",
    "image/content/photos.png",
    "image/content/unload_picture.png",
    "image/content/message/incoming_top.png",
    "image/content/message/incoming_center.png",
    "image/content/message/incoming_bottom.png",
    "image/content/message/outgoing_top.png",
    "image/content/message/outgoing_center.png",
    "image/content/message/outgoing_bottom.png",
};

// Collects whatever reaches the log while it is the active target.
class LogCapture : public wxLog {
public:
    // The capture installs itself as the active log target while it is constructed and keeps the
    // previous target. The destructor restores that target, so nested captures unwind in reverse
    // order.
    LogCapture() : previous_(wxLog::SetActiveTarget(this)) {}
    ~LogCapture() override { wxLog::SetActiveTarget(previous_); }
    std::vector<wxString> lines;

protected:
    // The level is ignored, so text logged at any level is captured, in order.
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { lines.push_back(text); }

private:
    wxLog* previous_;
};

// Entries are written in name order, the map's order. The zip stream is destroyed before the file
// stream, so the zip's directory is written before the file is closed.
void WriteZip(const std::string& path, const std::map<std::string, std::string>& entries) {
    wxFFileOutputStream file(path);
    wxZipOutputStream zip(file);
    for (const auto& [name, bytes] : entries) {
        zip.PutNextEntry(name);
        zip.Write(bytes.data(), bytes.size());
    }
}

// The image is encoded as PNG in memory and copied byte for byte into a string, ready to become a
// zip entry.
std::string PngBytes(const wxImage& image) {
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// TearDown clears the archive so that a test's own zip does not carry over; the next SetUp stages
// the default skin again.
class ThemeTest : public ::testing::Test {
protected:
    void SetUp() override { skintest::UseStagedSkin(); }
    void TearDown() override { ImageUtil::SetThemeArchive(wxString()); }
};

// Each listed picture has to load from the staged archive without a message box and without
// anything being logged.
TEST_F(ThemeTest, EveryNamedPictureLoadsSilently) {
    guitest::ModalRecorder boxes;
    LogCapture log;
    for (const char* name : kThemePictures) {
        SCOPED_TRACE(name);
        const wxBitmap bitmap = ImageUtil::GetBitmapResource(name, wxBITMAP_TYPE_PNG);
        EXPECT_TRUE(bitmap.IsOk());
    }
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ThemeTest, PicturesFitWhereTheyAreUsed) {
    // Each call loads the picture again from the current archive.
    auto size = [](const char* name) {
        return ImageUtil::GetBitmapResource(name, wxBITMAP_TYPE_PNG).GetSize();
    };
    // The window is as large as bg.png: it must fit a 1366 x 768 screen with caption and menu.
    const wxSize window = size("image/base/bg.png");
    EXPECT_LE(window.x, 1366);
    EXPECT_LE(window.y, 768 - 120);
    EXPECT_EQ(window, size("image/base/bg2.png"));
    // The tree takes 16-pixel icons as they are; others would be scaled at normal quality.
    for (const char* name : kThemePictures) {
        // Only the direct children of image/content/ are checked: 14 is the length of that prefix,
        // so a further slash means a subfolder. The placeholder is skipped because it is checked
        // on its own below.
        if (std::string(name).rfind("image/content/", 0) != 0 ||
            std::string(name).find('/', 14) != std::string::npos ||
            std::string(name) == "image/content/unload_picture.png")
            continue;
        SCOPED_TRACE(name);
        EXPECT_EQ(wxSize(16, 16), size(name));
    }
    // A thumbnail is at most 100 x 100; the placeholder takes its place in the photo cell.
    EXPECT_EQ(wxSize(100, 100), size("image/content/unload_picture.png"));
    // The pieces of one bubble stack into one column.
    for (const char* direction : {"incoming", "outgoing"}) {
        const std::string stem = std::string("image/content/message/") + direction;
        // The top piece sets the width that the centre and bottom pieces have to match.
        const int width = size((stem + "_top.png").c_str()).x;
        EXPECT_EQ(width, size((stem + "_center.png").c_str()).x) << direction;
        EXPECT_EQ(width, size((stem + "_bottom.png").c_str()).x) << direction;
    }
    EXPECT_EQ(size("image/base/lock.png"), size("image/base/delete.png"));
    EXPECT_EQ(size("image/base/lock.png"), size("image/base/warning.png"));
}

// Three ways a load fails: an entry missing from the real archive, an entry that is not a PNG, and
// an archive that does not exist. Each of the two calls shows one box naming the picture with the
// default caption, and nothing is logged. The pointer version still returns a heap bitmap,
// invalid, which the caller deletes.
TEST_F(ThemeTest, UnloadablePictureShowsItsName) {
    testsupport::TempDir dir;
    WriteZip(dir.Path() + "theme.zip", {{"image/broken.png", "not a png at all"}});
    struct Case {
        wxString archive;
        wxString name;
    };
    const std::vector<Case> cases = {
        {skintest::StageDir() + "/Themes/default.zip", "image/base/missing.png"},
        {dir.Path() + "theme.zip", "image/broken.png"},
        {dir.Path() + "absent.zip", "image/base/bg.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.utf8_string());
        ImageUtil::SetThemeArchive(c.archive);
        guitest::ModalRecorder boxes;
        LogCapture log;
        EXPECT_FALSE(ImageUtil::GetBitmapResource(c.name, wxBITMAP_TYPE_PNG).IsOk());
        wxBitmap* owned = ImageUtil::GetBitmapResourceP(c.name, wxBITMAP_TYPE_PNG);
        ASSERT_NE(nullptr, owned);
        EXPECT_FALSE(owned->IsOk());
        delete owned;
        ASSERT_EQ(2u, boxes.shown.size());
        for (const guitest::ShownDialog& box : boxes.shown) {
            EXPECT_EQ("picture can not load: " + c.name.utf8_string(), box.message);
            EXPECT_EQ(wxString(wxMessageBoxCaptionStr).utf8_string(), box.caption);
        }
        // The message after << is built only when the expectation fails, and then lines is not
        // empty, so front() is valid.
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }
}

// A 3 by 2 green picture with a red pixel at (2, 1) goes through PNG and zip and back. The pointer
// version returns a heap bitmap that the caller must delete.
TEST_F(ThemeTest, HeapPictureOutlivesTheCallAndMatchesTheArchive) {
    testsupport::TempDir dir;
    wxImage image(3, 2);
    image.SetRGB(wxRect(0, 0, 3, 2), 10, 200, 30);
    image.SetRGB(2, 1, 250, 0, 0);
    WriteZip(dir.Path() + "theme.zip", {{"image/base/bg.png", PngBytes(image)}});
    ImageUtil::SetThemeArchive(dir.Path() + "theme.zip");

    wxBitmap* bitmap = ImageUtil::GetBitmapResourceP("image/base/bg.png", wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(bitmap->IsOk());
    const wxImage back = bitmap->ConvertToImage();
    EXPECT_EQ(wxSize(3, 2), bitmap->GetSize());
    EXPECT_EQ(wxColour(10, 200, 30), PixelOf(back, 0, 0));
    EXPECT_EQ(wxColour(250, 0, 0), PixelOf(back, 2, 1));
    delete bitmap;
}

// The 40 by 30 blue picture has a red 10 by 10 block in its bottom-right corner. A rectangle fits
// only when x + width <= 40 and y + height <= 30: (30, 20, 10, 10) ends exactly at 40 and 30, but
// x = 31 gives 41. Both fitting cases end at the corner, so their last pixel is red. A rectangle
// that does not fit gives a non-null invalid bitmap and exactly one box stating the numbers and
// the limits.
TEST_F(ThemeTest, RectangleMustLieInsideItsPicture) {
    wxImage image(40, 30);
    image.SetRGB(wxRect(0, 0, 40, 30), 0, 0, 255);
    image.SetRGB(wxRect(30, 20, 10, 10), 255, 0, 0);
    wxBitmap source(image);
    struct Case {
        int x, y, width, height;
        bool fits;
    };
    const Case cases[] = {
        {30, 20, 10, 10, true},  {0, 0, 40, 30, true},  {31, 20, 10, 10, false},
        {30, 21, 10, 10, false}, {0, 0, 41, 30, false}, {0, 0, 40, 31, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.x << "," << c.y << "," << c.width << "," << c.height);
        guitest::ModalRecorder boxes;
        wxBitmap* piece =
            ImageUtil::GetBackgroundImageFromPositionP(source, c.x, c.y, c.width, c.height);
        ASSERT_NE(nullptr, piece);
        EXPECT_EQ(c.fits, piece->IsOk());
        if (c.fits) {
            EXPECT_TRUE(boxes.shown.empty());
            EXPECT_EQ(wxSize(c.width, c.height), piece->GetSize());
            const wxImage cut = piece->ConvertToImage();
            EXPECT_EQ(wxColour(255, 0, 0), PixelOf(cut, c.width - 1, c.height - 1));
        } else {
            ASSERT_EQ(1u, boxes.shown.size());
            EXPECT_EQ(wxString::Format(" face config is wrong. x=%d,y=%d,width=%d,height=%d; \n"
                                       "Max width is 40,Max height is 30.\n(x+width) must <= "
                                       "Max width AND (y+height) must <= Max height",
                                       c.x, c.y, c.width, c.height)
                          .utf8_string(),
                      boxes.shown[0].message);
            EXPECT_EQ(wxString(wxMessageBoxCaptionStr).utf8_string(), boxes.shown[0].caption);
        }
        delete piece;
    }
}

// Alpha values 0 to 7 are rows 0 and 1 (transparent), and 8 to 15 are rows 2 and 3 (opaque).
// Cutting rows 1 and 2 must therefore give a transparent row 0 and an opaque row 1.
TEST_F(ThemeTest, CuttingKeepsTransparency) {
    wxImage image(4, 4);
    image.InitAlpha();
    for (int i = 0; i < 16; ++i) image.GetAlpha()[i] = i < 8 ? 0 : 255;
    wxBitmap source(image);
    const wxImage cut =
        ImageUtil::GetBackgroundImageFromPosition(source, 0, 1, 4, 2).ConvertToImage();
    ASSERT_TRUE(cut.HasAlpha());
    EXPECT_EQ(0, cut.GetAlpha(0, 0));
    EXPECT_EQ(255, cut.GetAlpha(0, 1));
}

// The magenta pixel matches the mask colour and becomes alpha 0. The white pixel stays opaque with
// its colour unchanged, and the mask is removed once it has been turned into alpha.
TEST_F(ThemeTest, MaskColourBecomesTransparent) {
    wxImage image(2, 1);
    image.SetRGB(0, 0, 255, 0, 255);
    image.SetRGB(1, 0, 255, 255, 255);
    image.SetMaskColour(255, 0, 255);
    ImageUtil::ConvertMaskToAlpha(image);
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_FALSE(image.HasMask());
    EXPECT_EQ(0, image.GetAlpha(0, 0));
    EXPECT_EQ(255, image.GetAlpha(1, 0));
    EXPECT_EQ(wxColour(255, 255, 255), PixelOf(image, 1, 0));
}

// --- The shipped face file against the shipped pictures -----------------------------------

const char* const kFaceKeys[] = {
    "/face/toolwindow",
    "/face/toolwindow/home-button",
    "/face/toolwindow/home-button/font",
    "/face/toolwindow/home-button/colour",
    "/face/toolwindow/titlefont",
    "/face/toolwindow/textcolour",
    "/face/listwindow",
    "/face/listwindow/description1",
    "/face/listwindow/description1/font",
    "/face/listwindow/description2",
    "/face/listwindow/description2/font",
    "/face/listwindow/grid",
    "/face/listwindow/grid-label",
    "/face/listwindow/scan-button",
    "/face/kindwindow",
    "/face/kindwindow/grid",
    "/face/kindwindow/gauge",
    "/face/kindwindow/recover-button",
    "/face/kindwindow/back-button",
    "/face/kindwindow/treectrl",
    "/face/kindwindow/treectrl/colour",
    "/face/kindwindow/grid-label",
    "/face/base-button/big-button-crop",
    "/face/base-button/big-button-crop/colour",
    "/face/base-button/big-button-crop/font",
    "/face/base-button/big-button-crop/offsety",
};

// A missing key or a null value gives a default wxRect of (0, 0, 0, 0), so later checks still run
// instead of dereferencing null.
wxRect Face(const char* key) {
    const auto found = gFaceConfigMap->find(key);
    return found == gFaceConfigMap->end() || found->second == nullptr ? wxRect() : *found->second;
}

// The size is read from the current archive, which is the staged one in ThemeTest.
wxSize PictureSize(const char* name) {
    return ImageUtil::GetBitmapResource(name, wxBITMAP_TYPE_PNG).GetSize();
}

// Each key has to be present in the loaded face map and have a non-null rectangle.
TEST_F(ThemeTest, FaceFileNamesEveryKeyTheWindowsRead) {
    for (const char* key : kFaceKeys) {
        SCOPED_TRACE(key);
        const auto found = gFaceConfigMap->find(key);
        ASSERT_NE(gFaceConfigMap->end(), found);
        EXPECT_NE(nullptr, found->second);
    }
}

TEST_F(ThemeTest, FaceRectanglesLieInsideTheirPictures) {
    // The boxes collect any box raised while the pictures below load; none is expected.
    guitest::ModalRecorder boxes;
    const wxRect bg(wxPoint(0, 0), PictureSize("image/base/bg.png"));
    const wxRect bg2(wxPoint(0, 0), PictureSize("image/base/bg2.png"));
    EXPECT_TRUE(bg.Contains(Face("/face/toolwindow")));
    EXPECT_TRUE(bg.Contains(Face("/face/listwindow")));
    EXPECT_TRUE(bg2.Contains(Face("/face/kindwindow")));
    // Strip and pages tile the window without overlapping.
    EXPECT_FALSE(Face("/face/toolwindow").Intersects(Face("/face/listwindow")));
    EXPECT_FALSE(Face("/face/toolwindow").Intersects(Face("/face/kindwindow")));

    // The crop has to start after a left cap and be wider than zero, leaving a right cap in every
    // big-button skin. All three skins share big-normal's height, which serves as the button
    // height below.
    const wxRect crop = Face("/face/base-button/big-button-crop");
    const int skinHeight = PictureSize("image/base/big-normal.png").y;
    for (const char* skin : {"image/base/big-normal.png", "image/base/big-current.png",
                             "image/base/big-pressed.png"}) {
        SCOPED_TRACE(skin);
        const wxSize size = PictureSize(skin);
        EXPECT_GT(crop.x, 0);
        EXPECT_GT(crop.width, 0);
        EXPECT_LT(crop.x + crop.width, size.x);  // a right cap remains
        EXPECT_EQ(skinHeight, size.y);
    }

    const wxSize list = Face("/face/listwindow").GetSize();
    const wxSize kind = Face("/face/kindwindow").GetSize();
    // The child rectangles are read relative to their page, so each page is a rectangle at (0, 0)
    // with the page's size.
    const wxRect listPage(list);
    const wxRect kindPage(kind);
    EXPECT_TRUE(listPage.Contains(Face("/face/listwindow/grid")));
    EXPECT_TRUE(listPage.Contains(Face("/face/listwindow/description1").GetPosition()));
    EXPECT_TRUE(listPage.Contains(Face("/face/listwindow/description2").GetPosition()));
    // The scan button sits at or below the grid's bottom and fits above the end of the page.
    EXPECT_LE(Face("/face/listwindow/scan-button").y + skinHeight, list.y);
    EXPECT_GE(Face("/face/listwindow/scan-button").y, Face("/face/listwindow/grid").GetBottom());

    const wxRect grid = Face("/face/kindwindow/grid");
    const wxRect tree = Face("/face/kindwindow/treectrl");
    EXPECT_TRUE(kindPage.Contains(grid));
    EXPECT_TRUE(kindPage.Contains(tree));
    EXPECT_TRUE(kindPage.Contains(Face("/face/kindwindow/gauge")));
    EXPECT_FALSE(tree.Intersects(grid));
    // The back and recover buttons start below the grid and fit within the page's height.
    for (const char* button : {"/face/kindwindow/back-button", "/face/kindwindow/recover-button"}) {
        SCOPED_TRACE(button);
        EXPECT_LE(Face(button).y + skinHeight, kind.y);
        EXPECT_GT(Face(button).y, grid.GetBottom());
    }
    // The messages view needs 280 pixels of grid plus a 400-pixel conversation and its scroll
    // bar; the photo grid 32 pixels of row labels and five 112-pixel columns.
    EXPECT_GE(grid.width, 280 + 400 + 16);
    // These bounds are 696 and 608 pixels; the first is the one that limits.
    EXPECT_GE(grid.width, 32 + 5 * 112 + 16);

    // The toolbar buttons: icon, gap and a label fit in the strip.
    const wxRect strip = Face("/face/toolwindow");
    const wxRect home = Face("/face/toolwindow/home-button");
    const wxSize icon = PictureSize("image/toolbar/home-normal.png");
    // The sum runs from the button's y through the icon, home.height and two font heights; with 5,
    // 40, 4 and a font height of 12 it comes to 73, which must not exceed the strip's height.
    EXPECT_LE(home.y + icon.y + home.height + 2 * Face("/face/toolwindow/home-button/font").height,
              strip.height);
    // Across the strip: two icon widths plus 2 from home.x must fit in the strip's width.
    EXPECT_LE(home.x + 2 * icon.x + 2, strip.width);
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
