#ifndef QUILLMARK_DOMAIN_DOMAIN_OPTION_H
#define QUILLMARK_DOMAIN_DOMAIN_OPTION_H

#include <wx/string.h>
#include <wx/xml/xml.h>

#include <atomic>
#include <cstddef>
#include <string>

class JobGroup;
class wxEvtHandler;

// One update check: what the download needs, copied on the window thread.
struct UpdateCheck {
    std::string url;
    wxEvtHandler* handler = nullptr;            // receives the result; chosen by the window
    const std::atomic<bool>* cancel = nullptr;  // set: stop the download and send nothing
};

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

    // Downloads the update file on a job of jobs; the result (the newest version, empty on
    // failure) arrives at handler as wxEVT_CHECK_FOR_UPDATE. Window thread only. False when no
    // thread could be started; the result then arrives all the same, as a failure.
    bool StartCheckVersionNoForUpdate(wxEvtHandler* handler, JobGroup& jobs);
    // The job; takes ownership of the UpdateCheck.
    static void AsyncCheckUpdate(void* check);
    static void DoCheckUpdate(const UpdateCheck& check);
    static void DoGetVersionNoForUpdate(const UpdateCheck& check, std::string* bytes);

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
