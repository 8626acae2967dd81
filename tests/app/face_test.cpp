#include <gtest/gtest.h>

#include <string>

#include "common/app_util.h"
#include "domain/domain_face.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

class FaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& entry : *gFaceConfigMap) delete entry.second;
        gFaceConfigMap->clear();
    }
    wxRect Entry(const char* key) const {
        auto found = gFaceConfigMap->find(key);
        return found != gFaceConfigMap->end() && found->second != nullptr ? *found->second
                                                                          : wxRect(-1, -1, -1, -1);
    }
    bool Has(const char* key) const { return gFaceConfigMap->count(key) != 0; }
    TempDir dir_;
};

TEST_F(FaceTest, KeysFollowTheElementPath) {
    WriteFile(dir_.Path() + "face.xml",
              "<?xml version=\"1.0\"?>\n"
              "<face>\n"
              "  <kindwindow>\n"
              "    <treectrl x=\"1\" y=\"2\" width=\"3\" height=\"4\">text is ignored\n"
              "      <colour x=\"10\" y=\"20\" width=\"30\"/>\n"
              "    </treectrl>\n"
              "  </kindwindow>\n"
              "  <toolwindow x=\" -5\" y=\"+7\"/>\n"
              "  <odd x=\"abc\" size=\"12\"/>\n"
              "  <twice x=\"1\" y=\"1\" width=\"1\" height=\"1\"/>\n"
              "  <twice x=\"2\"/>\n"
              "</face>\n");
    EXPECT_EQ(0, DomainFace::LoadFace(dir_.Path() + "face.xml"));
    EXPECT_FALSE(Has("/face"));
    EXPECT_FALSE(Has("/face/kindwindow"));
    EXPECT_EQ(wxRect(1, 2, 3, 4), Entry("/face/kindwindow/treectrl"));
    EXPECT_EQ(wxRect(10, 20, 30, 0), Entry("/face/kindwindow/treectrl/colour"));
    EXPECT_EQ(wxRect(-5, 7, 0, 0), Entry("/face/toolwindow"));
    EXPECT_EQ(wxRect(0, 0, 0, 12), Entry("/face/odd"));
    EXPECT_EQ(wxRect(2, 0, 0, 0), Entry("/face/twice"));
    EXPECT_EQ(5u, gFaceConfigMap->size());
}

TEST_F(FaceTest, MissingFileGivesMinusOneAndNoEntries) {
    EXPECT_EQ(-1, DomainFace::LoadFace(dir_.Path() + "absent.xml"));
    EXPECT_TRUE(gFaceConfigMap->empty());
    EXPECT_EQ(wxRect(0, 0, 0, 0), *DomainFace::GetRect("/face/absent"));
}

TEST_F(FaceTest, ParseErrorKeepsEarlierEntriesAndReportsTheLine) {
    const std::string path = dir_.Path() + "face.xml";
    std::string xml = "<face>\n  <a x=\"1\"/>\n";
    // Past the first 1024-byte block, so the parse spans blocks before it fails.
    for (int i = 0; i < 60; ++i)
        xml += "  <b" + std::to_string(i) + " y=\"" + std::to_string(i) + "\"/>\n";
    xml += "  <broken x=\"1\"\n</face>\n";
    WriteFile(path, xml);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(0, DomainFace::LoadFace(path));
    const std::string error = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(wxRect(1, 0, 0, 0), Entry("/face/a"));
    EXPECT_EQ(wxRect(0, 59, 0, 0), Entry("/face/b59"));
    EXPECT_FALSE(Has("/face/broken"));
    EXPECT_NE(std::string::npos, error.find(" at line 64 ->" + path + "\n")) << error;
}

// Every key the windows of this program read is in the shipped face file, inside its picture.
TEST_F(FaceTest, ShippedFaceHoldsTheMainWindowKeys) {
    ASSERT_EQ(0, DomainFace::LoadFace(AppUtil::getInstallDirectory() + "/Themes/face.xml"));
    for (const char* key :
         {"/face/toolwindow", "/face/toolwindow/home-button", "/face/toolwindow/home-button/font",
          "/face/toolwindow/home-button/colour", "/face/toolwindow/titlefont",
          "/face/toolwindow/textcolour", "/face/listwindow", "/face/listwindow/description1",
          "/face/listwindow/description1/font", "/face/listwindow/description2",
          "/face/listwindow/description2/font", "/face/listwindow/grid",
          "/face/listwindow/grid-label", "/face/listwindow/scan-button",
          "/face/base-button/big-button-crop", "/face/base-button/big-button-crop/colour",
          "/face/base-button/big-button-crop/font", "/face/base-button/big-button-crop/offsety"}) {
        EXPECT_TRUE(Has(key)) << key;
    }
    const wxRect list = Entry("/face/listwindow");
    const wxRect grid = Entry("/face/listwindow/grid");
    EXPECT_LE(grid.GetRight(), list.width);
    EXPECT_LE(grid.GetBottom(), list.height);
}

}  // namespace
