// Sections: rows and their checks · through SQLite · page by page · the two together.
#include "platform/desktop/store/SettingsSalvage.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>

namespace engine {

namespace fs = std::filesystem;

namespace {

// ---- rows and their checks -----------------------------------------------------------------

struct Found {
    int64_t RowId = 0;
    SettingsStore::Value Value;
};
using Rows = std::map<std::string, Found>;

constexpr size_t MaxKeyBytes = 64;
constexpr size_t MaxTextBytes = 4096;

// Keeps the later written row of a key (the larger rowid).
void Keep(Rows& rows, std::string key, int64_t rowId, SettingsStore::Value value)
{
    auto [it, inserted] = rows.try_emplace(std::move(key), Found{rowId, value});
    if (!inserted && rowId > it->second.RowId) it->second = Found{rowId, std::move(value)};
}

bool ValidUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<uint8_t>(text[i]);
        size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || i + n > text.size()) return false;
        uint32_t cp = n == 1 ? c : c & (0x7Fu >> n);
        for (size_t k = 1; k < n; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        static constexpr uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < Least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

// A key as the game names its settings; bytes that only happen to parse as a record rarely are.
bool PlausibleKey(std::string_view key)
{
    if (key.empty() || key.size() > MaxKeyBytes) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
              c == '-'))
            return false;
    return true;
}

bool PlausibleText(std::string_view text)
{
    return text.size() <= MaxTextBytes && ValidUtf8(text) && text.find('\0') == std::string_view::npos;
}

// ---- through SQLite ------------------------------------------------------------------------

bool CannotMakeItsFiles(int rc)
{
    return rc == SQLITE_IOERR_SHMOPEN || rc == SQLITE_IOERR_SHMSIZE || rc == SQLITE_IOERR_SHMMAP ||
           (rc & 0xFF) == SQLITE_READONLY || (rc & 0xFF) == SQLITE_CANTOPEN;
}

struct Database {
    sqlite3* Db = nullptr;
    ~Database() { sqlite3_close(Db); }
};

// Runs a query of (rowid, key, value) rows, keeping each usable one; SQLite's last result
// (SQLITE_DONE when it read to the end).
int ReadRows(sqlite3* db, const char* sql, Rows& rows, const std::string* key = nullptr)
{
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    if (key) sqlite3_bind_text(s, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (sqlite3_column_type(s, 1) == SQLITE_NULL) continue;
        std::string k(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                      static_cast<size_t>(sqlite3_column_bytes(s, 1)));
        if (!PlausibleKey(k)) continue;
        const int64_t rowId = sqlite3_column_int64(s, 0);
        if (sqlite3_column_type(s, 2) == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (v >= INT_MIN && v <= INT_MAX) Keep(rows, std::move(k), rowId, static_cast<int>(v));
        } else if (sqlite3_column_type(s, 2) == SQLITE_TEXT) {
            // SQLite checks a page's structure, not what a damaged disk left in its text.
            std::string text(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                             static_cast<size_t>(sqlite3_column_bytes(s, 2)));
            if (PlausibleText(text)) Keep(rows, std::move(k), rowId, std::move(text));
        }
    }
    sqlite3_finalize(s);
    return rc;
}

// What SQLite still reads; `complete` when one of the scans read the whole table.
Rows ThroughSqlite(const fs::path& file, bool& complete)
{
    Rows rows;
    complete = false;
    Database d;
    if (sqlite3_open_v2(file.c_str(), &d.Db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return rows;
    sqlite3_extended_result_codes(d.Db, 1);
    sqlite3_busy_timeout(d.Db, 1000);
    int rc = ReadRows(d.Db, "SELECT rowid, key, value FROM settings", rows);
    if (CannotMakeItsFiles(rc)) {
        // A folder that cannot be written: SQLite cannot make the "-shm" it reads a WAL-mode file
        // with. As it stands on disk, then (what is only in the log is for the bytes to find).
        sqlite3_close(d.Db);
        d.Db = nullptr;
        const std::string uri = AsItStandsUri(file);
        if (sqlite3_open_v2(uri.c_str(), &d.Db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
            return rows;
        rc = ReadRows(d.Db, "SELECT rowid, key, value FROM settings", rows);
        complete = false;  // never complete: the log may hold newer rows
        ReadRows(d.Db, "SELECT rowid, key, value FROM settings ORDER BY rowid DESC", rows);
        return rows;
    }
    complete = rc == SQLITE_DONE;
    if (complete) return rows;
    complete = ReadRows(d.Db, "SELECT rowid, key, value FROM settings ORDER BY rowid DESC", rows) == SQLITE_DONE;
    if (complete) return rows;

    // The keys the index still lists, each looked up on its own.
    std::vector<std::string> keys;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(d.Db, "SELECT key FROM settings INDEXED BY sqlite_autoindex_settings_1", -1, &s, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW)
            if (sqlite3_column_type(s, 0) != SQLITE_NULL)
                keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                  static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    }
    sqlite3_finalize(s);
    for (const std::string& key : keys)
        if (!rows.contains(key)) ReadRows(d.Db, "SELECT rowid, key, value FROM settings WHERE key = ?1", rows, &key);
    return rows;
}

// ---- page by page --------------------------------------------------------------------------

std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

uint32_t Be(std::string_view b, size_t at, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

// SQLite's variable-length integer at `at` (1 to 9 bytes); false when it runs past `end`.
bool Varint(std::string_view b, size_t& at, size_t end, uint64_t& value)
{
    value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end) return false;
        const auto c = static_cast<uint8_t>(b[at++]);
        if (i == 8) {
            value = (value << 8) | c;
            return true;
        }
        value = (value << 7) | (c & 0x7F);
        if ((c & 0x80) == 0) return true;
    }
    return true;
}

// The size of a column of serial type `t`, or nullopt for a type a setting never has (NULL,
// a fraction, a blob, the reserved ones).
std::optional<size_t> ColumnSize(uint64_t t)
{
    static constexpr size_t IntSizes[] = {0, 1, 2, 3, 4, 6, 8};
    if (t >= 1 && t <= 6) return IntSizes[t];
    if (t == 8 || t == 9) return 0;  // the integers 0 and 1
    if (t >= 13 && t % 2 == 1) return static_cast<size_t>((t - 13) / 2);
    return std::nullopt;
}

// The cells of one table leaf page that are settings rows.
void ReadLeaf(std::string_view page, size_t header, size_t usable, Rows& rows)
{
    if (page.size() < usable || header + 8 > usable || static_cast<uint8_t>(page[header]) != 0x0D) return;
    const size_t cells = Be(page, header + 3, 2);
    const size_t pointers = header + 8;
    if (cells == 0 || pointers + 2 * cells > usable) return;
    const size_t maxLocal = usable - 35;  // a longer record spills onto overflow pages: not a setting
    for (size_t i = 0; i < cells; ++i) {
        size_t at = Be(page, pointers + 2 * i, 2);
        if (at < pointers + 2 * cells || at >= usable) continue;
        uint64_t payload = 0, rowId = 0, headerSize = 0, keyType = 0, valueType = 0;
        if (!Varint(page, at, usable, payload) || !Varint(page, at, usable, rowId)) continue;
        if (payload > maxLocal || at + payload > usable) continue;
        const size_t record = at, end = at + payload;
        if (!Varint(page, at, end, headerSize) || headerSize > payload) continue;
        const size_t body = record + headerSize;
        if (!Varint(page, at, body, keyType) || !Varint(page, at, body, valueType) || at != body) continue;
        const auto keySize = ColumnSize(keyType), valueSize = ColumnSize(valueType);
        if (!keySize || !valueSize || keyType < 13 || body + *keySize + *valueSize != end) continue;
        std::string key(page.substr(body, *keySize));
        if (!PlausibleKey(key)) continue;
        const size_t v = body + *keySize;
        if (valueType >= 13) {
            const std::string_view text = page.substr(v, *valueSize);
            if (!PlausibleText(text)) continue;
            Keep(rows, std::move(key), static_cast<int64_t>(rowId), std::string(text));
            continue;
        }
        int64_t number = valueType == 9 ? 1 : 0;
        if (valueType <= 6) {
            uint64_t raw = 0;
            for (size_t k = 0; k < *valueSize; ++k) raw = (raw << 8) | static_cast<uint8_t>(page[v + k]);
            const unsigned bits = static_cast<unsigned>(*valueSize * 8);
            if (bits < 64 && (raw >> (bits - 1)) & 1) raw |= ~uint64_t{0} << bits;  // sign-extend
            number = static_cast<int64_t>(raw);
        }
        if (number >= INT_MIN && number <= INT_MAX)
            Keep(rows, std::move(key), static_cast<int64_t>(rowId), static_cast<int>(number));
    }
}

// Every page of the file as its latest committed copy: the file's own, overlaid by the frames of
// the write-ahead log up to its last commit.
Rows PageByPage(const fs::path& file)
{
    const std::string db = Bytes(file);
    fs::path walFile = file;
    walFile += "-wal";
    const std::string wal = Bytes(walFile);

    size_t pageSize = 4096, reserved = 0;  // SQLite's defaults, should the header be gone
    bool headerRead = false;
    if (db.size() >= 100 && db.compare(0, 16, std::string_view("SQLite format 3\0", 16)) == 0) {
        const uint32_t size = Be(db, 16, 2);
        if (size == 1 || (size >= 512 && size <= 32768 && (size & (size - 1)) == 0)) {
            pageSize = size == 1 ? 65536 : size;
            reserved = static_cast<uint8_t>(db[20]);
            headerRead = true;
        }
    }
    const uint32_t magic = wal.size() >= 32 ? Be(wal, 0, 4) : 0;
    const bool walRead = magic == 0x377f0682 || magic == 0x377f0683;
    const size_t walPage = walRead ? Be(wal, 8, 4) : 0;
    if (walRead && !headerRead && walPage >= 512 && walPage <= 65536 && (walPage & (walPage - 1)) == 0)
        pageSize = walPage;  // the log knows the page size when the file's header is lost

    std::map<uint32_t, std::string_view> pages;
    for (size_t at = 0; at + pageSize <= db.size(); at += pageSize)
        pages[static_cast<uint32_t>(at / pageSize + 1)] = std::string_view(db).substr(at, pageSize);
    if (walRead && walPage == pageSize) {
        const uint32_t salt1 = Be(wal, 16, 4), salt2 = Be(wal, 20, 4);
        std::map<uint32_t, std::string_view> uncommitted;
        for (size_t at = 32; at + 24 + walPage <= wal.size(); at += 24 + walPage) {
            if (Be(wal, at + 8, 4) != salt1 || Be(wal, at + 12, 4) != salt2) break;  // an older log's
            uncommitted[Be(wal, at, 4)] = std::string_view(wal).substr(at + 24, walPage);
            if (Be(wal, at + 4, 4) != 0) {  // a commit: what came before it counts
                for (auto& [number, page] : uncommitted) pages[number] = page;
                uncommitted.clear();
            }
        }
    }
    Rows rows;
    if (pageSize <= reserved) return rows;
    for (const auto& [number, page] : pages) ReadLeaf(page, number == 1 ? 100 : 0, pageSize - reserved, rows);
    return rows;
}

}  // namespace

std::string AsItStandsUri(const fs::path& file)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out = "file:";
    for (const unsigned char c : file.string()) {
        if (c > 0x20 && c < 0x7F && c != '%' && c != '?' && c != '#') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        }
    }
    return out + "?mode=ro&immutable=1";
}

// ---- the two together ----------------------------------------------------------------------

std::vector<SalvagedSetting> SalvageSettings(const fs::path& file)
{
    // Reading a file in WAL mode makes its "-wal" and "-shm" beside it; what this made goes again.
    std::vector<fs::path> made;
    for (const char* part : {"-wal", "-shm"}) {
        fs::path beside = file;
        beside += part;
        std::error_code ec;
        if (!fs::exists(beside, ec) && !ec) made.push_back(beside);
    }
    bool complete = false;
    Rows rows = ThroughSqlite(file, complete);
    for (const fs::path& beside : made) {
        std::error_code ec;
        fs::remove(beside, ec);
    }
    // Bytes only where SQLite could not read the whole table, and only for keys it did not find:
    // what SQLite reads is the table as it stands.
    if (!complete)
        for (auto& [key, found] : PageByPage(file)) rows.try_emplace(key, std::move(found));
    std::vector<SalvagedSetting> out;
    out.reserve(rows.size());
    for (auto& [key, found] : rows) out.push_back({key, std::move(found.Value)});
    return out;
}

}  // namespace engine
