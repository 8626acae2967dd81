#include "domain/domain_option.h"

#include <curl/curl.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "common/product.h"
#include "thread/dh_thread_event.h"
#include "thread/job_group.h"

DomainOption* kOption = nullptr;

DomainOption::DomainOption(const wxString& filePath) : filePath_(filePath) {}

void DomainOption::SetFilePath(const wxString& filePath) { filePath_ = filePath; }

bool DomainOption::CheckIntegrity() {
    if (!wxFileName::FileExists(filePath_)) return false;
    wxLogNull quiet;
    if (!document_.Load(filePath_, "UTF-8")) return false;
    return document_.GetRoot() != nullptr;
}

namespace {

wxXmlNode* FirstElement(wxXmlNode* node) {
    while (node != nullptr && node->GetType() != wxXML_ELEMENT_NODE) node = node->GetNext();
    return node;
}

}  // namespace

bool DomainOption::Init() {
    if (!CheckIntegrity()) return false;
    wxXmlNode* group = FirstElement(document_.GetRoot()->GetChildren());
    if (group == nullptr) return false;
    wxString* entries[] = {&m_helpUrl,   &entry2_,   &m_supportUrl, &entry4_,
                           &m_updateUrl, &m_homeUrl, &entry7_};
    wxXmlNode* entry = FirstElement(group->GetChildren());
    for (size_t i = 0; i < sizeof entries / sizeof entries[0]; ++i) {
        if (entry == nullptr) return false;
        *entries[i] = entry->GetNodeContent();
        if (entries[i] == &m_updateUrl) m_updateUrl += "-update.xml";
        entry = FirstElement(entry->GetNext());
    }
    return true;
}

bool DomainOption::StartCheckVersionNoForUpdate(wxEvtHandler* handler, JobGroup& jobs) {
    // libcurl's global set-up is not thread-safe: do it here, on the window thread, once.
    static const CURLcode globalInit = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)globalInit;
    auto check = std::make_unique<UpdateCheck>();
    check->url = std::string(m_updateUrl.utf8_str());
    check->handler = handler;
    check->cancel = jobs.CancelFlag();
    if (jobs.Start(&DomainOption::AsyncCheckUpdate, check.get())) {
        check.release();
        return true;
    }
    DoGetVersionNoForUpdate(*check, nullptr);
    return false;
}

void DomainOption::AsyncCheckUpdate(void* check) {
    std::unique_ptr<UpdateCheck> owned(static_cast<UpdateCheck*>(check));
    DoCheckUpdate(*owned);
}

namespace {

// libcurl's progress callback: non-zero ends the transfer.
int StopWhenCancelled(void* check, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const UpdateCheck*>(check)->cancel;
    return cancel != nullptr && cancel->load() ? 1 : 0;
}

}  // namespace

void DomainOption::DoCheckUpdate(const UpdateCheck& check) {
    std::string bytes;
    CURL* curl = curl_easy_init();
    bool ok =
        curl != nullptr && curl_easy_setopt(curl, CURLOPT_URL, check.url.c_str()) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &DomainOption::WriteToBuffer) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &bytes) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &StopWhenCancelled) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &check) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    if (ok) {
        // A worker must never raise SIGPIPE or wait on signals for name look-ups.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        const CURLcode result = curl_easy_perform(curl);
        if (result == CURLE_ABORTED_BY_CALLBACK) {
            curl_easy_cleanup(curl);
            return;  // cancelled: whoever asked is going away
        }
        if (result != CURLE_OK) {
            std::printf("error num: %d\n", static_cast<int>(result));
            std::fflush(stdout);
            ok = false;
        }
    }
    if (curl != nullptr) curl_easy_cleanup(curl);
    DoGetVersionNoForUpdate(check, ok ? &bytes : nullptr);
}

void DomainOption::DoGetVersionNoForUpdate(const UpdateCheck& check, std::string* bytes) {
    auto* event = new wxCommandEvent(wxEVT_CHECK_FOR_UPDATE, 0);
    event->SetString(bytes != nullptr ? CreateXmlFromInputStream(bytes) : wxString());
    PostThreadResult(check.handler, event);
}

wxString DomainOption::CreateXmlFromInputStream(std::string* bytes) {
    if (bytes == nullptr || bytes->empty()) return wxString();
    wxMemoryInputStream stream(bytes->data(), bytes->size());
    wxXmlDocument document;
    {
        wxLogNull quiet;
        if (!document.Load(stream, "UTF-8") || document.GetRoot() == nullptr) return wxString();
    }
    return GetVersionNo(&document, GetWholeProductAlias());
}

wxString DomainOption::GetVersionNo(wxXmlDocument* document, wxString name) {
    wxString version;
    if (document == nullptr || document->GetRoot() == nullptr) return version;
    for (wxXmlNode* child = FirstElement(document->GetRoot()->GetChildren()); child != nullptr;
         child = FirstElement(child->GetNext())) {
        for (wxXmlAttribute* attribute = child->GetAttributes(); attribute != nullptr;
             attribute = attribute->GetNext()) {
            if (attribute->GetValue() == name && attribute->GetNext() != nullptr) {
                version = attribute->GetNext()->GetValue();
                break;
            }
        }
    }
    return version;
}

size_t DomainOption::WriteToBuffer(char* data, size_t size, size_t count, void* buffer) {
    if (buffer == nullptr) return 0;
    static_cast<std::string*>(buffer)->append(data, size * count);
    return size * count;
}

namespace {

// Eight numeric components of ten digits each: "2.1.9" and "2.1.10" order as numbers, "2.1" and
// "2.1.0" are equal. Non-digits end a component's number.
std::string VersionKey(const wxString& version) {
    const std::string text(version.utf8_str());
    std::string key;
    size_t position = 0;
    for (int component = 0; component < 8; ++component) {
        unsigned long long value = 0;
        if (position <= text.size()) {
            const size_t end = std::min(text.find('.', position), text.size());
            for (size_t i = position; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
                value = std::min(value * 10 + (text[i] - '0'), 9999999999ULL);
            }
            position = end + 1;
        }
        char digits[16];
        std::snprintf(digits, sizeof digits, "%010llu", value);
        key += digits;
    }
    return key;
}

}  // namespace

int DomainOption::CompareVersion(const wxString& a, const wxString& b) {
    const std::string keyA = VersionKey(a);
    const std::string keyB = VersionKey(b);
    for (size_t i = 0; i < keyA.size(); ++i) {
        if (keyA[i] != keyB[i])
            return static_cast<unsigned char>(keyA[i]) < static_cast<unsigned char>(keyB[i]) ? -1
                                                                                             : 1;
    }
    return 0;
}
