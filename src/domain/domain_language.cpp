#include "domain/domain_language.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/file_util.h"
#include "common/product.h"

int DomainLanguage::GetDefaultLanguage() {
    const wxString path = GetLanguageFilePath();
    if (!wxFileName::FileExists(path)) {
        SetDefaultLanguage(kLanguageEnglish);
        return kLanguageEnglish;
    }
    char buffer[9] = {0};
    if (FILE* file = FileUtil::WXfopen(path.utf8_str(), "rb")) {
        const size_t read = std::fread(buffer, 1, 8, file);
        (void)read;
        std::fclose(file);
    }
    const wxString text(buffer, wxConvLocal);
    long code = 0;
    const std::string digits(text.utf8_str());
    code = std::strtol(digits.c_str(), nullptr, 10);
    return code < 0 ? 0 : static_cast<int>(code);
}

void DomainLanguage::SetDefaultLanguage(int code) {
    FILE* file = FileUtil::WXfopen(GetLanguageFilePath().utf8_str(), "wb");
    if (file == nullptr) return;
    std::fprintf(file, "%d", code);
    std::fclose(file);
}

int DomainLanguage::ToToolkitLanguage(int code) {
    switch (code) {
        case kLanguageChineseSimplified:
            return wxLANGUAGE_CHINESE_SIMPLIFIED;
        case kLanguageChineseTraditional:
            return wxLANGUAGE_CHINESE_TRADITIONAL;
        case kLanguageEnglish:
            return wxLANGUAGE_ENGLISH;
        case kLanguageFrench:
            return wxLANGUAGE_FRENCH;
        case kLanguageGerman:
            return wxLANGUAGE_GERMAN;
        case kLanguageItalian:
            return wxLANGUAGE_ITALIAN;
        case kLanguageJapanese:
            return wxLANGUAGE_JAPANESE;
        default:
            return code;
    }
}

void DomainLanguage::InitLocale(wxLocale& locale, int code, const wxString& prefix) {
    {
        // Init() warns "Cannot set locale..." when the system lacks the locale, yet still sets up
        // the translations for the language: keep the warning out of the user's way.
        wxLogNull quiet;
        locale.Init(ToToolkitLanguage(code), wxLOCALE_LOAD_DEFAULT);
    }
    wxLocale::AddCatalogLookupPathPrefix(prefix);
    locale.AddCatalog("language");
}

wxString TranslateUtf8(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }
