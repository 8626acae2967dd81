#include "sqlite_db.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "read_problem.h"

namespace {

// Statements are checked for a cancel request every this many virtual machine steps.
constexpr int kProgressSteps = 1000;

std::string Lower(const char* text) {
    std::string lower = text != nullptr ? text : "";
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

uint32_t BigEndian(const unsigned char* bytes, int size) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | bytes[i];
    return value;
}

// True when the header promises more pages than the file holds: a copy cut short.
bool IsCutShort(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    unsigned char header[100];
    const size_t got = std::fread(header, 1, sizeof(header), file);
    std::fclose(file);
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    static const char kMagic[] = "SQLite format 3";
    if (std::memcmp(header, kMagic, got < sizeof(kMagic) ? got : sizeof(kMagic)) != 0) {
        return false;
    }
    if (got < sizeof(header)) return got > 0;
    uint64_t pageSize = BigEndian(header + 16, 2);
    if (pageSize == 1) pageSize = 65536;
    // The page count is valid only while the two change counters agree.
    if (BigEndian(header + 24, 4) != BigEndian(header + 92, 4)) {
        return pageSize != 0 && static_cast<uint64_t>(st.st_size) % pageSize != 0;
    }
    const uint64_t pages = BigEndian(header + 28, 4);
    return pageSize != 0 && static_cast<uint64_t>(st.st_size) < pages * pageSize;
}

// SQLite counts every allocation under one process-wide lock unless told not to, and readers
// side by side then queue on it: a store read in ranges on eight threads was no faster than on
// one. The setting takes only before SQLite starts; a program that started it first keeps its own.
void StopAllocationCounting() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

bool IsUnreservedUriChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '-' || c == '_' || c == '.' || c == '~';
}

// Owns a prepared statement so that every path finalizes it.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement_);
            statement_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace

const char* SqliteRow::Text(int column) const {
    return reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
}

const unsigned char* SqliteRow::Blob(int column, int* size) const {
    const void* data = sqlite3_column_blob(statement_, column);
    *size = sqlite3_column_bytes(statement_, column);
    return static_cast<const unsigned char*>(data);
}

std::string ReadOnlyDatabaseUri(const std::string& path) {
    std::string uri = "file:";
    char escaped[4];
    for (unsigned char c : path) {
        if (IsUnreservedUriChar(c)) {
            uri += static_cast<char>(c);
        } else {
            std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
            uri += escaped;
        }
    }
    uri += "?immutable=1";
    return uri;
}

bool SqliteDb::OpenReadOnly(const std::string& path) {
    Close();
    // A pipe would block the open for ever; a device could be read without end.
    if (FileOpenProblem(path) != nullptr) {
        lastError_ = SQLITE_CANTOPEN;
        return false;
    }
    return Open(ReadOnlyDatabaseUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

bool SqliteDb::OpenPrivateCopy(const std::string& path) {
    Close();
    return Open(path, SQLITE_OPEN_READONLY);
}

bool SqliteDb::Open(const std::string& uri, int flags) {
    StopAllocationCounting();
    lastError_ = sqlite3_open_v2(uri.c_str(), &handle_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (lastError_ != SQLITE_OK) {
        lastError_ &= 0xFF;
        Close();
        return false;
    }
    // Functions of the database's own schema run only when they are harmless.
    sqlite3_db_config(handle_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_progress_handler(handle_, kProgressSteps, &SqliteDb::Progress, this);
    if (!ReadTableNames()) {
        Close();
        return false;
    }
    sqlite3_set_authorizer(handle_, &SqliteDb::Authorize, this);
    return true;
}

bool SqliteDb::ReadTableNames() {
    tables_.clear();
    return ForEachRow("select name from sqlite_master where type = 'table'",
                      [this](const SqliteRow& row) {
                          tables_.insert(Lower(row.Text(0)));
                          return true;
                      });
}

void SqliteDb::Close() {
    if (handle_ != nullptr) sqlite3_close(handle_);
    handle_ = nullptr;
}

int SqliteDb::Authorize(void* self, int action, const char* name, const char*, const char*,
                        const char* viewOrTrigger) {
    if (action == SQLITE_RECURSIVE) return SQLITE_DENY;
    if (action != SQLITE_READ) return SQLITE_OK;
    if (viewOrTrigger != nullptr) return SQLITE_DENY;
    const auto* db = static_cast<const SqliteDb*>(self);
    return db->tables_.count(Lower(name)) != 0 ? SQLITE_OK : SQLITE_DENY;
}

int SqliteDb::Progress(void* self) {
    const std::atomic<bool>* cancel = static_cast<const SqliteDb*>(self)->cancel_;
    return cancel != nullptr && cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

bool SqliteDb::ForEachRow(const char* sql, const std::function<bool(const SqliteRow&)>& onRow) {
    if (handle_ == nullptr) return false;
    Statement statement(handle_, sql);
    if (statement.get() == nullptr) {
        lastError_ = sqlite3_errcode(handle_) & 0xFF;
        return false;
    }
    const SqliteRow row(statement.get());
    for (;;) {
        const int status = sqlite3_step(statement.get());
        if (status == SQLITE_DONE) return true;
        if (status != SQLITE_ROW) {
            lastError_ = status & 0xFF;
            return false;
        }
        if (!onRow(row)) return true;
    }
}

const char* DatabaseProblem(const std::string& path, int code) {
    switch (code) {
        case SQLITE_INTERRUPT:
            return readproblem::kStopped;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            if (const char* problem = FileOpenProblem(path)) return problem;
            return readproblem::kDamaged;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_IOERR:
        case SQLITE_FORMAT:
        case SQLITE_AUTH:
            return IsCutShort(path) ? readproblem::kIncomplete : readproblem::kDamaged;
        case SQLITE_TOOBIG:
        case SQLITE_NOMEM:
            return readproblem::kTooLarge;
        default:
            return nullptr;
    }
}
