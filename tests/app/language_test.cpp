#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <string>

#include "common/app_util.h"
#include "common/product.h"
#include "domain/domain_language.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

class LanguageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = kAppSupportDir;
        kAppSupportDir = wxString::FromUTF8(dir_.Path() + "user");
        MakeDirs(dir_.Path() + "user");
    }
    void TearDown() override { kAppSupportDir = previous_; }
    std::string FilePath() const { return dir_.Path() + "user/language.txt"; }

    TempDir dir_;
    wxString previous_;
};

TEST_F(LanguageFileTest, FirstReadCreatesEnglish) {
    EXPECT_EQ(58, DomainLanguage::GetDefaultLanguage());
    EXPECT_EQ("58", ReadFile(FilePath()));
}

TEST_F(LanguageFileTest, ReadsTheLeadingNumber) {
    struct Case {
        const char* content;
        int code;
    } cases[] = {{"89", 89}, {"89\n", 89}, {"abc", 0}, {"", 0}, {"112xyz", 112}, {"4", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        WriteFile(FilePath(), c.content);
        EXPECT_EQ(c.code, DomainLanguage::GetDefaultLanguage());
    }
}

TEST_F(LanguageFileTest, WriteReplacesTheWholeFile) {
    WriteFile(FilePath(), "110 and more text");
    DomainLanguage::SetDefaultLanguage(47);
    EXPECT_EQ("47", ReadFile(FilePath()));
}

TEST_F(LanguageFileTest, UnwritableFolderIsNotReported) {
    kAppSupportDir = wxString::FromUTF8(dir_.Path() + "missing");
    DomainLanguage::SetDefaultLanguage(89);
    EXPECT_FALSE(wxFileExists(kAppSupportDir + "/language.txt"));
}

TEST(LanguageMappingTest, FixedCodesMapToTheToolkitLanguages) {
    // The toolkit's 3.2 numbers, as its headers define them.
    struct Case {
        int code;
        int toolkit;
        const char* canonical;
    } cases[] = {{46, 130, "zh_CN"}, {47, 137, "zh_TW"}, {58, 175, "en"}, {80, 301, "fr"},
                 {89, 373, "de"},    {110, 423, "it"},   {112, 428, "ja"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.toolkit, DomainLanguage::ToToolkitLanguage(c.code));
        EXPECT_EQ(c.canonical, wxLocale::GetLanguageCanonicalName(c.toolkit));
    }
    EXPECT_EQ(12345, DomainLanguage::ToToolkitLanguage(12345));
    EXPECT_EQ(0, DomainLanguage::ToToolkitLanguage(0));
}

// Records what would reach the user's log window.
class RecordingLog : public wxLog {
public:
    std::string text;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& message) override {
        text += message.ToStdString() + "\n";
    }
};

// The shipped catalogs load for every language whether or not the system has the locale, and no
// warning reaches the log.
TEST(LanguageCatalogTest, EveryLanguageTranslatesWithoutWarnings) {
    struct Case {
        int code;
        const char* scan;
    } cases[] = {{89, "Scan starten"}, {58, "Start Scan"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto* log = new RecordingLog;
        wxLog* previous = wxLog::SetActiveTarget(log);
        {
            wxLocale locale;
            DomainLanguage::InitLocale(locale, c.code,
                                       AppUtil::getInstallDirectory() + "/Language");
            EXPECT_EQ(c.scan, wxGetTranslation("Start Scan").utf8_string());
            wxLog::FlushActive();
        }
        wxLog::SetActiveTarget(previous);
        EXPECT_EQ("", log->text);
        delete log;
    }
    for (int code : {46, 47, 80, 110, 112}) {
        SCOPED_TRACE(code);
        wxLocale locale;
        DomainLanguage::InitLocale(locale, code, AppUtil::getInstallDirectory() + "/Language");
        EXPECT_NE("Start Scan", wxGetTranslation("Start Scan"));
    }
}

}  // namespace
