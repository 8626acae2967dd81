#include <gtest/gtest.h>

#include <string>

#include "common/product.h"
#include "domain/domain_option.h"
#include "temp_dir.h"

using namespace testsupport;

namespace {

std::string OptionFile(int entries) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<options><links>";
    for (int i = 1; i <= entries; ++i) {
        xml += "<e" + std::to_string(i) + ">addr" + std::to_string(i) + "</e" + std::to_string(i) +
               ">";
    }
    return xml + "</links></options>";
}

TEST(OptionsTest, SevenEntriesFillTheAddressesByPosition) {
    TempDir dir;
    WriteFile(dir.Path() + "option.cfg", OptionFile(7));
    DomainOption option(dir.Path() + "option.cfg");
    EXPECT_TRUE(option.Init());
    EXPECT_EQ("addr1", option.m_helpUrl);
    EXPECT_EQ("addr3", option.m_supportUrl);
    EXPECT_EQ("addr5-update.xml", option.m_updateUrl);
    EXPECT_EQ("addr6", option.m_homeUrl);
}

TEST(OptionsTest, SixEntriesFillWhatExistsAndFail) {
    TempDir dir;
    WriteFile(dir.Path() + "option.cfg", OptionFile(6));
    DomainOption option(dir.Path() + "option.cfg");
    EXPECT_FALSE(option.Init());
    EXPECT_EQ("addr1", option.m_helpUrl);
    EXPECT_EQ("addr5-update.xml", option.m_updateUrl);
    EXPECT_EQ("addr6", option.m_homeUrl);
}

TEST(OptionsTest, MissingOrMalformedFileLeavesEverythingEmpty) {
    TempDir dir;
    WriteFile(dir.Path() + "broken.cfg", "<options><links><a>x</a>");
    for (const char* name : {"absent.cfg", "broken.cfg"}) {
        SCOPED_TRACE(name);
        DomainOption option(dir.Path() + name);
        EXPECT_FALSE(option.CheckIntegrity());
        EXPECT_FALSE(option.Init());
        EXPECT_TRUE(option.m_helpUrl.empty());
        EXPECT_TRUE(option.m_updateUrl.empty());
        EXPECT_TRUE(option.m_homeUrl.empty());
    }
}

TEST(OptionsTest, ShippedOptionFileIsComplete) {
    DomainOption option(GetProductOptionFile());
    ASSERT_TRUE(option.Init()) << GetProductOptionFile();
    EXPECT_TRUE(option.m_helpUrl.StartsWith("file://"));
    EXPECT_TRUE(option.m_updateUrl.EndsWith("-update.xml"));
    EXPECT_FALSE(option.m_homeUrl.empty());
}

std::string Update(const std::string& elements) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<products>" + elements + "</products>";
}

TEST(UpdateFileTest, VersionOfTheProductIsTheAttributeAfterItsName) {
    const std::string name(GetWholeProductAlias().utf8_str());
    struct Case {
        const char* what;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"match", Update("<p name=\"" + name + "\" version=\"2.2.0\"/>"), "2.2.0"},
        {"names ignored", Update("<x a=\"" + name + "\" b=\"3.0\" c=\"9\"/>"), "3.0"},
        {"later match wins",
         Update("<p n=\"" + name + "\" v=\"2.1.40\"/><p n=\"" + name + "\" v=\"2.1.33\"/>"),
         "2.1.33"},
        {"name as last attribute", Update("<p v=\"2.5\" n=\"" + name + "\"/>"), ""},
        {"another product", Update("<p n=\"Other Product\" v=\"9.9\"/>"), ""},
        {"name differs in case", Update("<p n=\"brightfold quillmark\" v=\"9.9\"/>"), ""},
        {"garbage", "HTTP 404 <html><body>not found", ""},
        {"empty", "", ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, DomainOption::CreateXmlFromInputStream(&c.bytes));
    }
    EXPECT_EQ("", DomainOption::CreateXmlFromInputStream(nullptr));
}

TEST(UpdateFileTest, WriteCallbackAppendsAndRefusesNull) {
    std::string buffer = "ab";
    char data[] = "cdef";
    EXPECT_EQ(4u, DomainOption::WriteToBuffer(data, 2, 2, &buffer));
    EXPECT_EQ("abcdef", buffer);
    EXPECT_EQ(0u, DomainOption::WriteToBuffer(data, 2, 2, nullptr));
}

TEST(CompareVersionTest, OrdersDottedNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"2.1.9", "2.1.10", -1}, {"2.1.10", "2.1.9", 1},
        {"2.1.32", "2.1.32", 0}, {"2.1.32", "2.1.33", -1},
        {"2.1", "2.1.1", -1},    {"2.1.1", "2.1", 1},
        {"2.1", "2.1.0", 0},     {"10.0", "9.9.9", 1},
        {"2.1.32", "3", -1},     {"1.2.3.4.5", "1.2.3.4.6", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int result = DomainOption::CompareVersion(c.a, c.b);
        EXPECT_EQ(c.sign, (result > 0) - (result < 0));
    }
}

}  // namespace
