#include "domain/export_source.h"

#include <wx/intl.h>

#include <ctime>

#include "domain/device.h"
#include "domain/export_obj.h"
#include "domain/export_report.h"

namespace {

std::string ModelOf(const Device& device) {
    const std::string name = Utf8Cell(device.productName);
    const std::string type = Utf8Cell(device.productType);
    if (name.empty() || type.empty() || name == type) return name.empty() ? type : name;
    return name + " (" + type + ")";
}

}  // namespace

std::string TimeNow(const char* format, bool utc) {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (utc) {
        gmtime_r(&now, &parts);
    } else {
        localtime_r(&now, &parts);
    }
    char text[64];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

std::string LocalTimeNow() { return TimeNow("%Y-%m-%d %H:%M:%S", false); }

std::vector<SourceFact> SourceFacts(const ExportObj& obj) {
    std::vector<SourceFact> facts = {
        {"device_name", wxTRANSLATE("Device"), ""},
        {"model", wxTRANSLATE("Model"), ""},
        {"ios_version", wxTRANSLATE("iOS Version"), ""},
        {"serial_number", wxTRANSLATE("Serial Number"), ""},
        {"backup_date", wxTRANSLATE("Backup Date"), ""},
        {"exported_at", wxTRANSLATE("Exported"), LocalTimeNow()},
    };
    if (obj.device != nullptr) {
        const Device& device = *obj.device;
        facts[0].value = Utf8Cell(device.deviceName);
        facts[1].value = ModelOf(device);
        facts[2].value = Utf8Cell(device.productVersion);
        facts[3].value = Utf8Cell(device.serialNumber);
        facts[4].value = Utf8Cell(device.lastBackupDate);
    }
    return facts;
}
