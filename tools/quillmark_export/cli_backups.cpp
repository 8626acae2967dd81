/*
 * Formats the found backups for the command-line tool and picks backups by a name the user typed.
 * Each column pairs a heading with a function that turns a Device into a cell, so the text table
 * follows kColumns' order; the JSON list builds its own fields. FolderNameOf supplies the first
 * column and the first way FindBackups matches a name.
 */
#include "cli_backups.h"

#include <strings.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "domain/export_report.h"

namespace {

struct Column {
    const char* heading;
    // A plain function pointer, so only free functions and captureless lambdas fit here.
    std::string (*text)(const Device&);
};

std::string Model(const Device& d) { return Utf8Cell(d.productType); }

const Column kColumns[] = {
    {"FOLDER", FolderNameOf},
    {"DEVICE", [](const Device& d) { return Utf8Cell(d.deviceName); }},
    {"MODEL", Model},
    {"IOS", [](const Device& d) { return Utf8Cell(d.productVersion); }},
    {"SERIAL", [](const Device& d) { return Utf8Cell(d.serialNumber); }},
    {"BACKUP DATE", [](const Device& d) { return Utf8Cell(d.lastBackupDate); }},
    {"ENCRYPTED", [](const Device& d) { return std::string(d.isEncrypted ? "yes" : "no"); }},
};

// Width on a terminal: UTF-8 continuation bytes take no column.
size_t Width(const std::string& text) {
    // Counts bytes that aren't UTF-8 continuation bytes, so a two-byte letter counts once; every
    // character counts as one column, whatever its width on screen.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

std::string FolderNameOf(const Device& device) {
    // A device with no backup or no path gets an empty name.
    if (device.backup == nullptr || device.backup->backupPath == nullptr) return "";
    std::string path = device.backup->backupPath;
    while (!path.empty() && path.back() == '/') path.pop_back();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string BackupListText(const std::vector<Device*>& devices) {
    // Row 0 holds the headings so they take part in the width pass.
    std::vector<std::vector<std::string>> rows(1);
    for (const Column& column : kColumns) rows[0].push_back(column.heading);
    for (const Device* device : devices) {
        rows.emplace_back();
        for (const Column& column : kColumns) rows.back().push_back(column.text(*device));
    }
    std::vector<size_t> widths(rows[0].size(), 0);
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Width(row[i]));
    }
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            // Each cell but the last is padded to its column's widest cell plus two spaces; in a
            // column 6 wide a 4-wide cell gets 4 spaces. The last cell gets none, so lines carry
            // no trailing spaces.
            if (i + 1 < row.size()) line += std::string(widths[i] - Width(row[i]) + 2, ' ');
        }
        text += line + "\n";
    }
    return text;
}

std::string BackupListJson(const std::vector<Device*>& devices) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Device* device : devices) {
        list.push_back({
            {"folder", FolderNameOf(*device)},
            {"path", device->backup != nullptr && device->backup->backupPath != nullptr
                         ? device->backup->backupPath
                         : ""},
            {"device_name", Utf8Cell(device->deviceName)},
            {"product_name", Utf8Cell(device->productName)},
            {"product_type", Utf8Cell(device->productType)},
            {"ios_version", Utf8Cell(device->productVersion)},
            {"serial_number", Utf8Cell(device->serialNumber)},
            {"unique_identifier", Utf8Cell(device->uniqueIdentifier)},
            {"backup_date", Utf8Cell(device->lastBackupDate)},
            {"encrypted", device->isEncrypted != 0},
        });
    }
    // Two-space indent; with ensure_ascii off, UTF-8 is written as it is, and the replace handler
    // swaps invalid UTF-8 for the replacement character instead of throwing.
    return list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::vector<Device*> FindBackups(const std::vector<Device*>& devices, const std::string& name) {
    using Match = bool (*)(const Device&, const std::string&);
    const Match matches[] = {
        [](const Device& d, const std::string& n) { return FolderNameOf(d) == n; },
        [](const Device& d, const std::string& n) {
            // Device names compare byte by byte, ignoring the case of ASCII letters.
            return strcasecmp(Utf8Cell(d.deviceName).c_str(), n.c_str()) == 0;
        },
        [](const Device& d, const std::string& n) { return Utf8Cell(d.serialNumber) == n; },
    };
    // The first way of naming that finds anything decides: a folder name is unique, a device
    // name may not be.
    for (const Match match : matches) {
        std::vector<Device*> found;
        for (Device* device : devices) {
            // An empty name matches nothing in any way, so an empty name always gives an empty
            // result.
            if (!name.empty() && match(*device, name)) found.push_back(device);
        }
        // Matching stops at the first way of naming that finds at least one backup.
        if (!found.empty()) return found;
    }
    return {};
}
