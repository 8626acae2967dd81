#include "domain/domain_face.h"

#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/file_util.h"

FaceConfigMap* gFaceConfigMap = new FaceConfigMap;

namespace {

struct FaceParseContext {
    std::vector<wxString> paths;
};

void StoreRect(const wxString& key, const wxRect& rect) {
    wxRect*& slot = (*gFaceConfigMap)[key];
    if (slot != nullptr) {
        *slot = rect;
    } else {
        slot = new wxRect(rect);
    }
}

void XMLCALL StartElement(void* userData, const XML_Char* name, const XML_Char** attributes) {
    auto* context = static_cast<FaceParseContext*>(userData);
    const wxString parent = context->paths.empty() ? wxString() : context->paths.back();
    context->paths.push_back(parent + "/" + wxString::FromUTF8(name));
    if (attributes == nullptr || attributes[0] == nullptr) return;
    wxRect rect(0, 0, 0, 0);
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        const char* attribute = attributes[i];
        // atoi: leading blanks and a sign allowed, anything else counts as 0.
        const int value = std::atoi(attributes[i + 1]);
        if (std::strcmp(attribute, "x") == 0) {
            rect.x = value;
        } else if (std::strcmp(attribute, "y") == 0) {
            rect.y = value;
        } else if (std::strcmp(attribute, "width") == 0) {
            rect.width = value;
        } else {
            rect.height = value;
        }
    }
    StoreRect(context->paths.back(), rect);
}

void XMLCALL EndElement(void* userData, const XML_Char*) {
    auto* context = static_cast<FaceParseContext*>(userData);
    if (!context->paths.empty()) context->paths.pop_back();
}

}  // namespace

int DomainFace::LoadFace(const wxString& path) {
    FILE* file = FileUtil::WXfopen(path.utf8_str(), "rb");
    if (file == nullptr) return -1;
    XML_Parser parser = XML_ParserCreate(nullptr);
    FaceParseContext context;
    XML_SetUserData(parser, &context);
    XML_SetElementHandler(parser, StartElement, EndElement);
    char block[1024];
    for (;;) {
        const size_t length = std::fread(block, 1, sizeof block, file);
        const bool last = length < sizeof block;
        if (XML_Parse(parser, block, static_cast<int>(length), last) == XML_STATUS_ERROR) {
            std::fprintf(stderr, "%s at line %lu ->%s\n", XML_ErrorString(XML_GetErrorCode(parser)),
                         static_cast<unsigned long>(XML_GetCurrentLineNumber(parser)),
                         static_cast<const char*>(path.utf8_str()));
            break;
        }
        if (last) break;
    }
    XML_ParserFree(parser);
    std::fclose(file);
    return 0;
}

wxRect* DomainFace::GetRect(const wxString& key) {
    wxRect*& slot = (*gFaceConfigMap)[key];
    if (slot == nullptr) slot = new wxRect(0, 0, 0, 0);
    return slot;
}
