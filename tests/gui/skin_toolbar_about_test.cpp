// The tool strip's button row and the about box, over the shipped face file and pictures.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <memory>

#include "common/image_util.h"
#include "domain/domain_face.h"
#include "domain/domain_option.h"
#include "gui_support.h"
#include "skin_support.h"
#include "window/base/about_dialog.h"
#include "window/base/dh_bottom_word_button.h"
#include "window/base/dh_toolbar.h"

namespace {

class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        skintest::UseStagedSkin();
        frame_ = new wxFrame(nullptr, wxID_ANY, "toolbar");
        wxBitmap bg = ImageUtil::GetBitmapResource("image/base/bg.png", wxBITMAP_TYPE_PNG);
        const wxRect r = *DomainFace::GetRect("/face/toolwindow");
        background_.reset(
            ImageUtil::GetBackgroundImageFromPositionP(bg, r.x, r.y, r.width, r.height));
        toolbar_ = new DhToolbar;
        ASSERT_TRUE(toolbar_->Create(background_.get(), frame_, 2003, r.GetPosition()));
        frame_->SetClientSize(r.GetSize());
        frame_->Show();
        guitest::PumpEvents();
    }
    void TearDown() override {
        *DomainFace::GetRect("/face/toolwindow/home-button/font") = savedFont_;
        frame_->Destroy();
        guitest::PumpEvents();
    }

    wxFrame* frame_ = nullptr;
    DhToolbar* toolbar_ = nullptr;
    std::unique_ptr<wxBitmap> background_;
    wxRect savedFont_ = *DomainFace::GetRect("/face/toolwindow/home-button/font");
};

TEST_F(ToolbarTest, ButtonsFormOneRowInsideTheStrip) {
    const wxRect face = *DomainFace::GetRect("/face/toolwindow/home-button");
    const wxRect home = toolbar_->home_button()->GetRect();
    const wxRect help = toolbar_->help_button()->GetRect();
    EXPECT_EQ(face.y, home.y);
    EXPECT_EQ(wxPoint(home.GetRight() + 1, face.y), help.GetPosition());
    EXPECT_GE(home.x, face.x);
    EXPECT_LE(help.GetRight() + 1 + 2, toolbar_->GetSize().x);
    EXPECT_LE(help.GetBottom(), toolbar_->GetSize().y);
    EXPECT_EQ(3, toolbar_->home_button()->GetId());
    EXPECT_EQ(2, toolbar_->help_button()->GetId());
    const wxBitmap icon =
        ImageUtil::GetBitmapResource("image/toolbar/home-normal.png", wxBITMAP_TYPE_PNG);
    EXPECT_EQ(icon.GetHeight() + face.height, toolbar_->home_button()->text_y_);
}

TEST_F(ToolbarTest, WideLabelsMoveTheRowToTheRightEdge) {
    DomainFace::GetRect("/face/toolwindow/home-button/font")->height = 30;
    toolbar_->ChangeLanguage();
    const wxRect home = toolbar_->home_button()->GetRect();
    const wxRect help = toolbar_->help_button()->GetRect();
    const int width = toolbar_->GetSize().x;
    EXPECT_EQ(width - 2, help.GetRight() + 1);
    EXPECT_EQ(help.x, home.GetRight() + 1);  // Home stays left of Help, touching it
    EXPECT_EQ(help.y, home.y);
    EXPECT_FALSE(home.Intersects(help));
}

class AboutTest : public ::testing::Test {
protected:
    void SetUp() override {
        skintest::UseStagedSkin();
        savedOption_ = kOption;
        kOption = &option_;
    }
    void TearDown() override { kOption = savedOption_; }

    // The about box as the menu makes it.
    std::unique_ptr<AboutDialog, void (*)(AboutDialog*)> Open() {
        auto* dialog = new AboutDialog;
        dialog->Create(nullptr, nullptr, wxID_ANY, "About", wxDefaultPosition, wxSize(447, 289),
                       wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU);
        return {dialog, [](AboutDialog* d) { d->Destroy(); }};
    }

    template <typename T>
    static T* Find(wxWindow* parent) {
        for (wxWindow* child : parent->GetChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }

    DomainOption option_{wxString()};
    DomainOption* savedOption_ = nullptr;
};

TEST_F(AboutTest, ContentIsCentredAndOkSitsBottomRight) {
    option_.m_homeUrl = "https://quillmark.invalid/";
    auto dialog = Open();
    const wxSize client = dialog->GetClientSize();
    auto centredX = [&](wxWindow* item) { return (client.x - item->GetSize().x) / 2; };

    auto* icon = Find<wxStaticBitmap>(dialog.get());
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(wxSize(80, 80), icon->GetBitmap().GetSize());
    EXPECT_EQ(wxPoint(centredX(icon), 36), icon->GetPosition());

    auto* product = Find<wxStaticText>(dialog.get());
    ASSERT_NE(nullptr, product);
    EXPECT_EQ("Brightfold Quillmark 2.1.32", product->GetLabel());
    EXPECT_EQ(120, product->GetPosition().y);
    EXPECT_NEAR(centredX(product), product->GetPosition().x, 1);

    auto* link = Find<wxGenericHyperlinkCtrl>(dialog.get());
    ASSERT_NE(nullptr, link);
    EXPECT_EQ("https://quillmark.invalid/", link->GetURL());
    EXPECT_EQ("https://quillmark.invalid/", link->GetLabel());
    EXPECT_EQ(190, link->GetPosition().y);
    EXPECT_NEAR(centredX(link), link->GetPosition().x, 1);

    auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
    ASSERT_NE(nullptr, ok);
    EXPECT_EQ("Ok", ok->GetLabel());
    EXPECT_TRUE(ok->GetFont().GetWeight() == wxFONTWEIGHT_BOLD);
    const wxRect rect = ok->GetRect();
    EXPECT_EQ(client.x - 20, rect.GetRight() + 1);
    EXPECT_EQ(client.y - 40, rect.GetBottom() + 1);
}

TEST_F(AboutTest, EmptyHomeAddressGivesAnEmptyCentredLink) {
    auto dialog = Open();
    auto* link = Find<wxGenericHyperlinkCtrl>(dialog.get());
    ASSERT_NE(nullptr, link);
    EXPECT_TRUE(link->GetLabel().empty());
    EXPECT_NEAR(dialog->GetClientSize().x / 2, link->GetPosition().x, 1);
}

}  // namespace
