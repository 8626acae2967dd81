#ifndef QUILLMARK_DOMAIN_EXPORT_VCARD_H
#define QUILLMARK_DOMAIN_EXPORT_VCARD_H

#include <string>

#include "domain/kind_records.h"

struct ExportObj;
struct ReportName;

// One contact as a vCard 4.0 object, CRLF line ends, folded.
std::string VCardOf(const Contact& contact);

// The selected contacts into the report name's file in vCard; returns the items not written.
int ExportVCards(const ExportObj* obj, const ReportName& name);

#endif
