#ifndef QUILLMARK_DOMAIN_DOMAIN_LANGUAGE_H
#define QUILLMARK_DOMAIN_DOMAIN_LANGUAGE_H

#include <wx/intl.h>
#include <wx/string.h>

// The interface language codes; they are also the menu ids and the content of language.txt.
enum LanguageCode {
    kLanguageChineseSimplified = 46,
    kLanguageChineseTraditional = 47,
    kLanguageEnglish = 58,
    kLanguageFrench = 80,
    kLanguageGerman = 89,
    kLanguageItalian = 110,
    kLanguageJapanese = 112,
};

class DomainLanguage {
public:
    // The code stored in language.txt; writes 58 and returns it when there is no file, 0 when the
    // file holds no number.
    static int GetDefaultLanguage();
    static void SetDefaultLanguage(int code);
    // The toolkit's identifier for a code; codes outside the seven pass through unchanged.
    static int ToToolkitLanguage(int code);
    // Installs a locale for code on locale, without a warning box when the system lacks the
    // locale (the catalogs still load), then adds the "language" catalog found below prefix.
    static void InitLocale(wxLocale& locale, int code, const wxString& prefix);
};

// The translation of a text whose English original holds more than ASCII (an ellipsis): read as
// UTF-8, not through the C library's locale, which may not know it ("C"), and which _() uses.
wxString TranslateUtf8(const char* text);

#endif
