// The translation catalogs: every .po compiles with msgfmt --check, translates every text of the
// template, and every text the program translates is in the template.
#include <gtest/gtest.h>
#include <wx/translation.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "skin_support.h"

namespace {

const char* const kLanguages[] = {"de", "fr", "it", "ja", "zh_CN", "zh_TW"};

// The whole file is read as bytes; a file that cannot be opened gives an empty string, which
// parses to no entries.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first and last characters, the quotes, are dropped. \n and \t are decoded, and any other
// escaped character is kept as itself, so the quoted text a\"b gives a"b. A backslash just before
// the closing quote is kept as it is.
std::string Unquote(const std::string& quoted) {
    std::string out;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 2 < quoted.size()) {
            const char next = quoted[++i];
            out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            out += quoted[i];
        }
    }
    return out;
}

// msgstr holds the joined translation; fuzzy comes from a "#," flag line.
struct PoEntry {
    std::string msgstr;
    bool fuzzy = false;
};

// msgid to entry; the header (empty msgid) is left out. Continuation lines are joined.
std::map<std::string, PoEntry> ParsePo(const std::string& path) {
    std::map<std::string, PoEntry> entries;
    std::istringstream in(ReadText(path));
    // current points at the string that takes the next quoted continuation line, or is null before
    // the first msgid.
    std::string line, id, str, *current = nullptr;
    bool fuzzy = false, haveEntry = false;
    // flush stores an entry only when its msgid is not empty, which leaves out the header. It then
    // resets all state for the next entry.
    auto flush = [&] {
        if (haveEntry && !id.empty()) entries[id] = PoEntry{str, fuzzy};
        id.clear();
        str.clear();
        fuzzy = haveEntry = false;
        current = nullptr;
    };
    while (std::getline(in, line)) {
        // A fuzzy flag line comes before the msgid it belongs to.
        if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string::npos) fuzzy = true;
        if (line.rfind("msgid ", 0) == 0) {
            // flush clears fuzzy, so the flag seen before this msgid is saved and restored to go
            // with the new entry.
            const bool keepFuzzy = fuzzy;
            flush();
            fuzzy = keepFuzzy;
            haveEntry = true;
            id = Unquote(line.substr(6));
            current = &id;
        } else if (line.rfind("msgstr ", 0) == 0) {
            str = Unquote(line.substr(7));
            current = &str;
        } else if (!line.empty() && line[0] == '"' && current != nullptr) {
            *current += Unquote(line);
        }
    }
    // The last entry has no msgid after it, so it is stored here.
    flush();
    return entries;
}

// The catalogs are checked in the source tree; the staged copies are checked in
// StagedCatalogsAnswerInTheirLanguage.
std::string LanguageDir() { return skintest::SourceDir() + "/resources/Language/"; }

// msgfmt runs through the shell with its output thrown away; a status of 0 from std::system means
// it accepted the file, so msgfmt has to be on PATH.
TEST(CatalogTest, EveryCatalogPassesMsgfmtCheck) {
    for (const char* lang : kLanguages) {
        SCOPED_TRACE(lang);
        const std::string command =
            "msgfmt --check --output-file=/dev/null '" + LanguageDir() + lang + ".po' 2>&1";
        EXPECT_EQ(0, std::system(command.c_str()));
    }
}

// Over 50 template ids guards against a parse that found almost nothing. The two loops check both
// ways: each template id must be present, translated and not fuzzy in each catalog, and each
// catalog id must be in the template.
TEST(CatalogTest, EveryCatalogTranslatesEveryText) {
    const auto templateIds = ParsePo(LanguageDir() + "language.pot");
    ASSERT_GT(templateIds.size(), 50u);
    for (const char* lang : kLanguages) {
        SCOPED_TRACE(lang);
        const auto catalog = ParsePo(LanguageDir() + lang + ".po");
        for (const auto& [id, unused] : templateIds) {
            const auto found = catalog.find(id);
            // ASSERT stops at the first missing id, because found cannot be used after that.
            ASSERT_NE(catalog.end(), found) << "missing: " << id;
            EXPECT_FALSE(found->second.msgstr.empty()) << "untranslated: " << id;
            EXPECT_FALSE(found->second.fuzzy) << "fuzzy: " << id;
        }
        for (const auto& [id, unused] : catalog) {
            EXPECT_EQ(1u, templateIds.count(id)) << "not in the template: " << id;
        }
    }
}

TEST(CatalogTest, StagedCatalogsAnswerInTheirLanguage) {
    struct Case {
        const char* lang;
        const char* startScan;
    };
    const Case cases[] = {{"de", "Scan starten"},    {"fr", "Lancer l'analyse"},
                          {"it", "Avvia scansione"}, {"ja", "スキャン開始"},
                          {"zh_CN", "开始扫描"},     {"zh_TW", "開始掃描"}};
    // Found as the program finds them: below the Language folder, by the locale's name.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(skintest::StageDir() + "/Language");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // Each language gets its own wxTranslations, so catalogs from different languages cannot
        // mix; AddCatalog fails when no compiled "language" catalog is found for that language.
        wxTranslations translations;
        translations.SetLanguage(c.lang);
        ASSERT_TRUE(translations.AddCatalog("language"));
        const wxString* text = translations.GetTranslatedString("Start Scan");
        ASSERT_NE(nullptr, text);
        EXPECT_EQ(wxString::FromUTF8(c.startScan), *text);
    }
}

// Texts passed to _() or TranslateUtf8() in the program's sources, as C++ string literals.
std::set<std::string> TranslatedLiterals() {
    std::set<std::string> texts;
    // The pattern matches _("...") or TranslateUtf8("...") whose only argument is one string
    // literal, allowing escaped characters inside it; group 1 is the literal's body. Concatenated
    // literals and non-literal arguments do not match.
    const std::regex call(R"(\b(?:_|TranslateUtf8)\(\s*"((?:[^"\\]|\\.)*)\"\s*\))");
    const std::string command = "find '" + skintest::SourceDir() + "/src' -name '*.cpp'";
    // The source files are listed through a find pipe. If the pipe cannot be opened, the empty set
    // makes the test below fail.
    FILE* list = popen(command.c_str(), "r");
    if (list == nullptr) return texts;
    char path[4096];
    while (fgets(path, sizeof path, list) != nullptr) {
        std::string file(path);
        // fgets keeps the trailing newline, which has to be removed before the path is opened.
        file.erase(file.find_last_not_of("\n") + 1);
        const std::string source = ReadText(file);
        for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it)
            texts.insert(Unquote("\"" + (*it)[1].str() + "\""));
    }
    pclose(list);
    return texts;
}

TEST(CatalogTest, EveryTextTheProgramTranslatesIsInTheTemplate) {
    const auto templateIds = ParsePo(LanguageDir() + "language.pot");
    const std::set<std::string> used = TranslatedLiterals();
    // An empty result would mean the pattern or the path found nothing, not that every text is
    // covered.
    ASSERT_FALSE(used.empty());
    for (const std::string& text : used) EXPECT_EQ(1u, templateIds.count(text)) << text;
}

}  // namespace
