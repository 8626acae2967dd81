/*
 * Parses the export tool's command line into CliOptions. ParseCliOptions walks the arguments once:
 * flags set fields directly, value options go through OptionValue, which takes both the spaced and
 * the "=" form, and other words not starting with "-" are positional. After the walk it checks the
 * command and its required options, then narrows the kinds to those the chosen format can write.
 * ParseKinds turns the comma list into kinds through the kind table.
 */
#include "cli_options.h"

#include "domain/kind_table.h"

namespace {

// "messages,photos" or "all"; "-" and "_" are the same in a name.
bool ParseKinds(const std::string& list, std::vector<TreeCtrlIcon_Kind>* kinds, bool* all,
                std::string* error) {
    kinds->clear();
    size_t start = 0;
    // Using <= lets the piece after the last comma, or the whole list when it has none, be read.
    // An empty list, or a doubled or trailing comma, yields an empty piece that is looked up as an
    // empty key.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        std::string name = list.substr(start, end - start);
        // Only the dash is rewritten, so "call-history" is looked up as "call_history".
        for (char& c : name) {
            if (c == '-') c = '_';
        }
        if (name == "all") {
            *all = true;
            // Besides adding every kind from 0 to kDeviceKindCount - 1, "all" sets *all, which
            // later lets kinds the format can't write be dropped instead of failing.
            for (int kind = 0; kind < kDeviceKindCount; ++kind) {
                kinds->push_back(static_cast<TreeCtrlIcon_Kind>(kind));
            }
        } else {
            const KindDescription* row = FindKindByKey(name);
            if (row == nullptr) {
                *error = "unknown kind \"" + name + "\"";
                return false;
            }
            kinds->push_back(row->kind);
        }
        // After the last piece end equals list.size(), so start moves past it and the loop ends.
        start = end + 1;
    }
    return true;
}

// The value of an option given as "--name value" or "--name=value".
bool OptionValue(const std::vector<std::string>& args, size_t* i, const std::string& name,
                 std::string* value, bool* matched, std::string* error) {
    // *matched says whether arg named this option at all, apart from the return value, so the
    // caller can tell "not this option" from "this option, but no value".
    const std::string& arg = args[*i];
    *matched = false;
    if (arg == name) {
        *matched = true;
        // In the spaced form the value is the next argument and *i moves onto it, so the caller's
        // loop skips it; an option at the very end is an error.
        if (*i + 1 >= args.size()) {
            *error = name + " needs a value";
            return false;
        }
        *value = args[++*i];
        return true;
    }
    // The "=" form needs the exact name followed by "=", so "--outdir" doesn't count as "--out",
    // and "--out=" gives an empty value.
    if (arg.compare(0, name.size() + 1, name + "=") == 0) {
        *matched = true;
        *value = arg.substr(name.size() + 1);
    }
    return true;
}

}  // namespace

const char* CliUsage() {
    return "Usage: quillmark-export list [--json] [--root DIR]\n"
           "       quillmark-export export BACKUP --kinds KINDS --format FORMAT --out DIR\n"
           "                               [--root DIR] [--password-stdin]\n"
           "       quillmark-export --help\n"
           "\n"
           "Lists the iOS device backups in the backup folder, or exports the content of one\n"
           "without a display.\n"
           "\n"
           "  BACKUP            the backup's folder name, its device name or serial number\n"
           "  --kinds KINDS     comma-separated: call_history, contacts, messages,\n"
           "                    message_attachments, notes, safari, calendar, reminders,\n"
           "                    voice_memos, camera_roll, photos, or all\n"
           "  --format FORMAT   html (default), csv, json, vcf (contacts), ics (calendar,\n"
           "                    reminders); pictures and recordings are copied, and listed\n"
           "                    in csv and json\n"
           "  --out DIR         the folder to write to; made when missing\n"
           "  --root DIR        the folder holding the backups (default: QUILLMARK_BACKUP_ROOT,\n"
           "                    else MobileSync/Backup in the user's data folder)\n"
           "  --password-stdin  read an encrypted backup's password from standard input\n"
           "                    instead of asking on the terminal without echo\n"
           "  --json            list the backups as JSON\n"
           "\n"
           "Exit status: 0 done, 1 something not written, 2 wrong command line, 3 no such\n"
           "backup, 4 encrypted backup not opened, 5 backup not readable.\n";
}

bool ParseCliOptions(const std::vector<std::string>& args, CliOptions* options,
                     std::string* error) {
    std::vector<std::string> positional;
    bool kindsGiven = false;
    bool all = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help returns at once wherever it appears; later arguments are not checked, and options
        // stored before it stay set.
        if (arg == "--help" || arg == "-h") {
            options->command = "help";
            return true;
        }
        if (arg == "--json") {
            options->json = true;
            continue;
        }
        if (arg == "--password-stdin") {
            options->passwordFromStdin = true;
            continue;
        }
        // Both forms are refused with their own message rather than falling through to "unknown
        // option".
        if (arg == "--password" || arg.compare(0, 11, "--password=") == 0) {
            *error = "a password is never taken from the command line (others can read it); "
                     "type it when asked or give --password-stdin";
            return false;
        }
        std::string value;
        bool matched = false;
        for (const char* name : {"--kinds", "--format", "--out", "--root"}) {
            // OptionValue fails only for a spaced option with nothing after it; the loop ends at
            // the first name that matches.
            if (!OptionValue(args, &i, name, &value, &matched, error)) return false;
            if (!matched) continue;
            const std::string option = name;
            if (option == "--kinds") {
                kindsGiven = true;
                if (!ParseKinds(value, &options->kinds, &all, error)) return false;
            } else if (option == "--format") {
                if (!ParseFormat(value, &options->format)) {
                    *error = "unknown format \"" + value + "\" (html, csv, json, vcf, ics)";
                    return false;
                }
            } else if (option == "--out") {
                options->out = value;
            } else {
                options->root = value;
            }
            break;
        }
        if (matched) continue;
        // A lone "-" is not an option and becomes a positional word.
        if (arg.size() > 1 && arg[0] == '-') {
            *error = "unknown option \"" + arg + "\"";
            return false;
        }
        positional.push_back(arg);
    }
    if (positional.empty()) {
        *error = "no command given";
        return false;
    }
    // The first positional word is the command: list takes no other, export exactly one backup.
    options->command = positional[0];
    if (options->command == "list") {
        if (positional.size() > 1) {
            *error = "list takes no backup";
            return false;
        }
        return true;
    }
    if (options->command != "export") {
        *error = "unknown command \"" + options->command + "\"";
        return false;
    }
    if (positional.size() != 2) {
        *error = positional.size() < 2 ? "export needs a backup" : "export takes one backup";
        return false;
    }
    options->backup = positional[1];
    // This checks only that --kinds appeared, not that its list is non-empty.
    if (!kindsGiven) {
        *error = "export needs --kinds";
        return false;
    }
    // --out must be given and non-empty; --root may stay empty.
    if (options->out.empty()) {
        *error = "export needs --out";
        return false;
    }
    // "all" asks for every kind the format fits; a kind named must fit it.
    std::vector<TreeCtrlIcon_Kind> fitting;
    // With "--kinds all --format vcf", only kinds whose table row writes vcf are kept, while
    // "--kinds messages --format vcf" fails here.
    for (const TreeCtrlIcon_Kind kind : options->kinds) {
        const KindDescription& row = KindOf(kind);
        if (row.Writes(options->format)) {
            fitting.push_back(kind);
        } else if (!all) {
            *error = std::string("format ") + FormatName(options->format) + " does not fit " +
                     row.key + " (vcf: contacts; ics: calendar, reminders)";
            return false;
        }
    }
    // When "all" was given and no kind fits the format, the list ends up empty.
    options->kinds = fitting;
    return true;
}
