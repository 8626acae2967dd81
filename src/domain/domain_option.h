#ifndef QUILLMARK_DOMAIN_DOMAIN_OPTION_H
#define QUILLMARK_DOMAIN_DOMAIN_OPTION_H

#include <wx/string.h>
#include <wx/xml/xml.h>

#include <cstddef>
#include <string>

// The addresses of option.cfg, read by position, and the update check.
class DomainOption {
public:
    explicit DomainOption(const wxString& filePath);
    virtual ~DomainOption() = default;

    void SetFilePath(const wxString& filePath);
    // The file exists, parses as UTF-8 XML and has a root element.
    bool CheckIntegrity();
    // Entry n is the text of the n-th child of the root's first child; true when all seven were
    // read.
    bool Init();

    // Downloads the update file on a TaskThread; the result arrives at the top window as
    // wxEVT_CHECK_FOR_UPDATE.
    void StartCheckVersionNoForUpdate();
    static void AsyncCheckUpdate(void* option);
    void DoCheckUpdate();
    void DoGetVersionNoForUpdate(std::string* bytes);

    // The newest version the update bytes name for this product; empty when none or not XML.
    static wxString CreateXmlFromInputStream(std::string* bytes);
    static wxString GetVersionNo(wxXmlDocument* document, wxString name);
    static size_t WriteToBuffer(char* data, size_t size, size_t count, void* buffer);
    // Negative when a is older than b, 0 when equal, positive when newer.
    static int CompareVersion(const wxString& a, const wxString& b);

    wxString m_helpUrl;
    wxString m_supportUrl;
    wxString m_updateUrl;
    wxString m_homeUrl;

private:
    wxString filePath_;
    wxXmlDocument document_;
    wxString entry2_;
    wxString entry4_;
    wxString entry7_;
};

extern DomainOption* kOption;

#endif
