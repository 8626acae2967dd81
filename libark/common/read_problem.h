#ifndef LIBARK_COMMON_READ_PROBLEM_H
#define LIBARK_COMMON_READ_PROBLEM_H

#include <string>

// Why a file of a backup could not be read completely, in the words the program shows:
// "sms.db could not be read: file is damaged".
namespace readproblem {
constexpr char kDamaged[] = "file is damaged";
constexpr char kIncomplete[] = "file is incomplete";
constexpr char kPermissionDenied[] = "permission denied";
constexpr char kNotAFile[] = "not a regular file";
constexpr char kTooLarge[] = "file is too large";
constexpr char kTooDeep[] = "nested too deeply";
constexpr char kTooManyEntries[] = "file holds too many entries";
constexpr char kStopped[] = "reading was stopped";
constexpr char kOverBudget[] = "some items are too large to show";
}  // namespace readproblem

// What a listed item shows in place of content that did not fit the memory budget.
constexpr char kNotShownTooLarge[] = "[not shown: too large]";

// "<file name> could not be read: <reason>"; the file name is the last part of path.
std::string CouldNotRead(const std::string& path, const char* reason);

// Why a file cannot be opened for reading: kPermissionDenied, kNotAFile (a folder, a device, a
// pipe that would block) or null when it can be.
const char* FileOpenProblem(const std::string& path);

#endif
