// The check box cell: what it draws for report and photo cells, its size and its clones.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/renderer.h>

#include "gui_support.h"
#include "skin_support.h"
#include "window/content/dh_photo_check_cell_render.h"

using skintest::PixelOf;
using skintest::Solid;

namespace {

// Set as the grid's default cell colour; pixels that should show the cell's own background are
// compared against it, and it differs from the white canvas around the cell.
const wxColour kBackground(250, 250, 250);

// Each test gets a frame holding a 1×1 grid whose only cell attributes are passed to the renderer;
// checkSize_ is the native check box size for that grid, from which the expected box positions are
// derived.
class PhotoCheckRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "cells");
        grid_ = new wxGrid(frame_, wxID_ANY);
        grid_->CreateGrid(1, 1);
        grid_->SetDefaultCellBackgroundColour(kBackground);
        checkSize_ = wxRendererNative::Get().GetCheckBoxSize(grid_);
    }
    void TearDown() override {
        // Destroy only schedules deletion, so pumping events lets the frame go before the next
        // test builds another.
        frame_->Destroy();
        guitest::PumpEvents();
    }

    // The cell drawn at (10, 10) with the given size on a white canvas 20 pixels larger.
    wxImage Draw(DhPhotoCheckCellRender& renderer, const wxSize& cell) {
        // A 10-pixel margin on every side keeps anything drawn outside the cell on the canvas,
        // where the checks can see it.
        wxBitmap bitmap(cell.x + 20, cell.y + 20);
        {
            // Scoped so the memory DC releases the bitmap before ConvertToImage reads it.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            wxGridCellAttrPtr attr = grid_->GetOrCreateCellAttrPtr(0, 0);
            renderer.Draw(*grid_, *attr, dc, wxRect(wxPoint(10, 10), cell), 0, 0, false);
        }
        return bitmap.ConvertToImage();
    }

    // Counts text or box ink: a pixel whose channel sum is under 300, so black (0) counts and
    // kBackground (750) does not; both area bounds are inclusive.
    static int DarkPixels(const wxImage& image, const wxRect& area) {
        int dark = 0;
        for (int y = area.GetTop(); y <= area.GetBottom(); ++y) {
            for (int x = area.GetLeft(); x <= area.GetRight(); ++x) {
                const wxColour c = PixelOf(image, x, y);
                if (c.Red() + c.Green() + c.Blue() < 300) ++dark;
            }
        }
        return dark;
    }

    static bool Differ(const wxImage& a, const wxImage& b, const wxRect& area) {
        for (int y = area.GetTop(); y <= area.GetBottom(); ++y) {
            for (int x = area.GetLeft(); x <= area.GetRight(); ++x) {
                if (PixelOf(a, x, y) != PixelOf(b, x, y)) return true;
            }
        }
        return false;
    }

    wxFrame* frame_ = nullptr;
    wxGrid* grid_ = nullptr;
    wxSize checkSize_;
};

TEST_F(PhotoCheckRenderTest, ReportCellCentresTheBoxAndWritesTheNumberBesideIt) {
    DhPhotoCheckCellRender renderer;
    renderer.m_centreCheck = 1;
    renderer.m_text = "128";
    const wxSize cell(60, 36);
    const wxImage plain = Draw(renderer, cell);
    renderer.m_checked = 1;
    const wxImage ticked = Draw(renderer, cell);

    // Centred vertically in the cell: with a 16-pixel-high box this gives 10 + (36 - 16) / 2 = 20.
    const int checkY = 10 + (cell.y - checkSize_.y) / 2;
    // x is the cell's left edge 10 plus the default horizontal offset of 2.
    const wxRect box(wxPoint(12, checkY), checkSize_);
    EXPECT_TRUE(Differ(plain, ticked, box)) << "the tick shows in the box";
    // Set to 1 before drawing, the field is expected to read as wxCONTROL_CHECKED afterwards.
    EXPECT_EQ(renderer.m_checked, wxCONTROL_CHECKED);
    // The background is the cell's; the number sits right of the box, from its top.
    EXPECT_EQ(PixelOf(plain, 10 + cell.x - 2, 10 + 2), kBackground);
    // Text starts 4 pixels past the box's right edge.
    const int textX = box.GetRight() + 1 + 4;
    EXPECT_GT(DarkPixels(plain, wxRect(textX, checkY, 30, checkSize_.y + 4)), 5);
    // The two columns just before the text hold no ink: the box has ended and the text has not
    // begun.
    EXPECT_EQ(DarkPixels(plain, wxRect(textX - 3, 10, 2, cell.y)), 0);
    // A report cell has no frame, ticked or not.
    EXPECT_EQ(PixelOf(ticked, 11, 11), kBackground);
    // Everything from the text start rightwards is identical whether ticked or not, so no frame is
    // drawn along the right or bottom edges.
    EXPECT_FALSE(Differ(plain, ticked, wxRect(textX, 10, cell.x - (textX - 10), cell.y)));
}

TEST_F(PhotoCheckRenderTest, PhotoCellShowsThumbnailBoxBelowAndFrameWhenTicked) {
    wxBitmap thumbnail = Solid(100, 75, wxColour(200, 30, 30));
    DhPhotoCheckCellRender renderer;
    renderer.m_bitmap = &thumbnail;
    renderer.m_text = "IMG_0001.JPG";
    const wxSize cell(112, 140);
    const wxImage plain = Draw(renderer, cell);
    renderer.m_checked = 5;
    const wxImage ticked = Draw(renderer, cell);

    for (const wxImage* image : {&plain, &ticked}) {
        // The thumbnail sits 6 pixels inside the cell: (16, 16) is its top-left and (115, 90) its
        // bottom-right, while y = 92 below it is background.
        EXPECT_EQ(PixelOf(*image, 16, 16), wxColour(200, 30, 30));
        EXPECT_EQ(PixelOf(*image, 10 + 6 + 99, 10 + 6 + 74), wxColour(200, 30, 30));
        EXPECT_EQ(PixelOf(*image, 10 + 6 + 50, 10 + 6 + 76), kBackground);
    }
    // The box sits at the default offsets (2, 120) from the cell's corner.
    const wxRect box(wxPoint(12, 10 + 120), checkSize_);
    EXPECT_TRUE(Differ(plain, ticked, box));
    EXPECT_GT(DarkPixels(plain, wxRect(box.GetRight() + 5, box.y, 60, checkSize_.y)), 5);
    // The frame: one blue pixel inside each edge, only when ticked.
    EXPECT_EQ(PixelOf(plain, 11, 60), kBackground);
    for (const wxPoint p :
         {wxPoint(11, 60), wxPoint(10 + 110, 60), wxPoint(60, 11), wxPoint(60, 10 + 138)}) {
        // The cell spans 10..121 across and 10..149 down, so x = 120 and y = 148 are one pixel
        // inside.
        EXPECT_EQ(PixelOf(ticked, p.x, p.y), *wxBLUE) << p.x << "," << p.y;
    }
    EXPECT_EQ(PixelOf(ticked, 10, 60), kBackground);
}

TEST_F(PhotoCheckRenderTest, TextIsClippedToTheCell) {
    DhPhotoCheckCellRender renderer;
    renderer.m_centreCheck = 1;
    renderer.m_text = "a very long text that cannot fit";
    const wxImage image = Draw(renderer, wxSize(60, 36));
    EXPECT_GT(DarkPixels(image, wxRect(10, 10, 60, 36)), 5);
    // The cell ends at x = 69; from two pixels past it to the canvas edge there must be no ink.
    EXPECT_EQ(DarkPixels(image, wxRect(71, 0, 9, image.GetHeight())), 0);
}

TEST_F(PhotoCheckRenderTest, BestSizeIsTheNativeBoxAndClonesStartAfresh) {
    DhPhotoCheckCellRender renderer;
    EXPECT_EQ(renderer.m_bitmap, nullptr);
    EXPECT_EQ(renderer.m_checkOffsetX, 2);
    EXPECT_EQ(renderer.m_checkOffsetY, 120);
    EXPECT_EQ(renderer.m_centreCheck, 0);
    EXPECT_EQ(renderer.m_checked, 0);

    wxBitmap thumbnail = Solid(4, 4, *wxRED);
    renderer.m_bitmap = &thumbnail;
    renderer.m_text = "7";
    renderer.m_centreCheck = 1;
    renderer.m_checked = 1;
    renderer.m_checkOffsetX = 9;
    wxMemoryDC dc;
    wxGridCellAttrPtr attr = grid_->GetOrCreateCellAttrPtr(0, 0);
    // Bitmap, text and offsets are all ignored: the best size is exactly the native box.
    EXPECT_EQ(renderer.GetBestSize(*grid_, *attr, dc, 0, 0), checkSize_);

    // The clone keeps none of the fields set above; the caller owns one reference, released by
    // DecRef.
    wxGridCellRenderer* clone = renderer.Clone();
    auto* copy = dynamic_cast<DhPhotoCheckCellRender*>(clone);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_bitmap, nullptr);
    EXPECT_TRUE(copy->m_text.empty());
    EXPECT_EQ(copy->m_checkOffsetX, 2);
    EXPECT_EQ(copy->m_checkOffsetY, 120);
    EXPECT_EQ(copy->m_centreCheck, 0);
    EXPECT_EQ(copy->m_checked, 0);
    clone->DecRef();
}

}  // namespace
