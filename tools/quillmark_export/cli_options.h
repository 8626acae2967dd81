#ifndef QUILLMARK_TOOLS_CLI_OPTIONS_H
#define QUILLMARK_TOOLS_CLI_OPTIONS_H

#include <string>
#include <vector>

#include "domain/export_format.h"
#include "domain/kind_records.h"

// Exit status of quillmark-export; the man page lists them.
enum CliStatus {
    kExitOk = 0,
    kExitExportFailed = 1,   // something was not written, or a kind not read completely
    kExitUsage = 2,          // the command line is wrong
    kExitNoBackup = 3,       // no backup, or more than one, answers to the name given
    kExitEncrypted = 4,      // the backup is encrypted and could not be opened
    kExitUnreadable = 5,     // the backup's manifest could not be read
};

struct CliOptions {
    std::string command;  // "list", "export" or "help"
    bool json = false;
    std::string backup;  // folder name, device name or serial number
    std::vector<TreeCtrlIcon_Kind> kinds;
    ExportFormat format = ExportFormat::Html;
    std::string out;
    std::string root;  // backup folder to list instead of the usual one
    bool passwordFromStdin = false;
};

// Fills options from the arguments after the program name; false with the reason in error.
bool ParseCliOptions(const std::vector<std::string>& args, CliOptions* options,
                     std::string* error);

const char* CliUsage();

#endif
