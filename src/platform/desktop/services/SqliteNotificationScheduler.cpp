// Sections: the table (main connection) · main thread · delivery thread.
#include "platform/desktop/services/SqliteNotificationScheduler.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace engine {

namespace {

constexpr double MaxDelaySeconds = 10.0 * 365 * 24 * 3600;  // keeps the time arithmetic in range

// A notice due sooner than this gets no timer: the running game shows it, and a timer whose
// time passes before it has started would never fire.
constexpr int64_t TimerLeadMicroseconds = 10'000'000;

// How long the main thread lets another program's write lock hold it up: a few milliseconds,
// then the change waits in memory. At the end of the run (an orderly quit), a little longer.
constexpr int MainThreadWaitMs = 5;
constexpr int LastWriteWaitMs = 25;
constexpr int64_t WriteRetryMicroseconds = 2'000'000;
// The delivery thread may wait; a claim or a removal is short for whoever holds the file.
constexpr int DeliveryWaitMs = 1000;
// While a delivery is out, the main loop looks again this soon for what it hands back.
constexpr double DeliveringRecheckSeconds = 0.5;

constexpr int MaxUnusableLogged = 10;

using NoticeTable::Describe;

// A column as text, quoted for the log.
std::string ColumnText(sqlite3_stmt* s, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return Log::Quote(text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : "");
}

}  // namespace

SqliteNotificationScheduler::SqliteNotificationScheduler(const std::filesystem::path& databaseFile,
                                                         const WallClock& clock,
                                                         std::unique_ptr<NoticePresenter> presenter,
                                                         std::unique_ptr<SystemdNoticeTimers> timers)
    : theClock(clock), theFile(databaseFile), thePresenter(std::move(presenter))
{
    if (OpenDatabase(databaseFile)) {
        theTimers = std::move(timers);  // a timer shows only what the table holds
        LoadDroppingMissed(theClock.Now().MicrosecondsSinceEpoch());
    } else {
        Log::Error("Notifications are kept for this run only: " + databaseFile.string() + " cannot hold them");
    }
    UpdateNextDue();
}

SqliteNotificationScheduler::~SqliteNotificationScheduler()
{
    if (theDb && !unwritten.empty()) {
        sqlite3_busy_timeout(theDb, LastWriteWaitMs);
        WriteRows();
        if (!unwritten.empty())
            Log::Error("Notifications: " + std::to_string(unwritten.size()) +
                       " changes could not be written before the end (the file is held by another program or "
                       "cannot be written)");
    }
    CloseDatabase();  // then the delivery and timer jobs still queued run, before their owners go
}

SqliteNotificationScheduler::Connection::~Connection()
{
    if (Db) sqlite3_close(Db);
}

// ---- the table (main connection) --------------------------------------------------------

bool SqliteNotificationScheduler::OpenDatabase(const std::filesystem::path& file)
{
    auto fail = [&](const char* what) {
        Log::Error(std::string("Notifications: ") + what + " " + file.string() + ": " +
                   (theDb ? sqlite3_errmsg(theDb) : "out of memory"));
        CloseDatabase();
        return false;
    };
    if (sqlite3_open_v2(file.c_str(), &theDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return fail("cannot open");
    sqlite3_extended_result_codes(theDb, 1);
    sqlite3_busy_timeout(theDb, MainThreadWaitMs);
    // NORMAL is enough in WAL mode to survive a crash of the game; a notice lost to a power cut
    // costs nothing, and it saves a disk flush on the main thread for every level shown. (The
    // settings store has made the file WAL before this: neither pragma needs a lock then.)
    if (sqlite3_exec(theDb, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(theDb, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot set the journal of");
    if (!EnsureTable() && (sqlite3_extended_errcode(theDb) & 0xFF) != SQLITE_BUSY)
        return fail("cannot make the table in");
    return true;  // a table another program's lock kept from being made is made at a later write
}

bool SqliteNotificationScheduler::EnsureTable()
{
    if (insert) return true;
    if (sqlite3_exec(theDb, NoticeTable::Create, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    if (sqlite3_prepare_v2(theDb, NoticeTable::Insert, -1, &insert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(theDb, NoticeTable::Delete, -1, &remove, nullptr) != SQLITE_OK) {
        sqlite3_finalize(insert);
        insert = nullptr;
        return false;
    }
    return true;
}

void SqliteNotificationScheduler::CloseDatabase()
{
    sqlite3_finalize(insert);
    sqlite3_finalize(remove);
    insert = remove = nullptr;
    if (theDb) sqlite3_close(theDb);
    theDb = nullptr;
}

void SqliteNotificationScheduler::LoadDroppingMissed(int64_t now)
{
    if (!insert) return;  // no table yet: nothing was ever stored
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(theDb, NoticeTable::SelectAll, -1, &read, nullptr) != SQLITE_OK) {
        Log::Error(std::string("Notifications: cannot read the stored notices: ") + sqlite3_errmsg(theDb));
        return;
    }
    int unusable = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
        std::optional<StoredNotice> p = NoticeTable::Read(read);
        if (!p) {
            if (++unusable <= MaxUnusableLogged)
                Log::Error("Notifications: the stored row with id " + ColumnText(read, 0) +
                           " holds no id or time the game writes (another program wrote it); it is left as it is");
            continue;
        }
        if (p->Due < now) {
            Log::Info("Notification missed while the game was closed, dropped: " + Describe(p->Notice));
            unwritten[p->Notice.Id] = std::nullopt;
        } else {
            const int64_t due = p->Due;
            pending[p->Notice.Id] = Pending{std::move(*p), due};
        }
    }
    sqlite3_finalize(read);
    if (unusable > MaxUnusableLogged)
        Log::Error("Notifications: " + std::to_string(unusable - MaxUnusableLogged) + " more unusable rows");
    WriteRows();
    // A reboot or a new login ends every timer; a timer left from before is replaced.
    for (const auto& [id, p] : pending) ArmTimer(p.Row, true);
}

SqliteNotificationScheduler::Write SqliteNotificationScheduler::WriteRow(int id, const std::optional<StoredNotice>& row)
{
    if (!theDb) return Write::Unchanged;  // memory only: nothing to write
    if (!EnsureTable()) {
        if (!writeFailing)
            Log::Error("Notifications: the table cannot be made now (" + std::string(sqlite3_errmsg(theDb)) +
                       "); the notices are kept in memory and written as soon as it can be");
        writeFailing = true;
        return Write::Failed;
    }
    sqlite3_stmt* s = row ? insert : remove;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (row)
        NoticeTable::Bind(s, *row);
    else
        sqlite3_bind_int(s, 1, id);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
        if (!writeFailing)
            Log::Error("Notifications: the file cannot be written now (" + std::string(sqlite3_errmsg(theDb)) +
                       "); the notices are kept in memory and written as soon as it can be");
        writeFailing = true;
        return Write::Failed;
    }
    return sqlite3_changes(theDb) > 0 ? Write::Changed : Write::Unchanged;
}

void SqliteNotificationScheduler::WriteRows()
{
    for (auto it = unwritten.begin(); it != unwritten.end();) {
        if (WriteRow(it->first, it->second) == Write::Failed) break;  // the file is held: later, in order
        it = unwritten.erase(it);
    }
    if (unwritten.empty()) {
        if (writeFailing) Log::Info("Notifications: the file is written again");
        writeFailing = false;
        nextWrite = INT64_MAX;
    } else {
        nextWrite = theClock.Now().MicrosecondsSinceEpoch() + WriteRetryMicroseconds;
    }
}

void SqliteNotificationScheduler::ArmTimer(const StoredNotice& p, bool replacing)
{
    if (!theTimers || p.Due - theClock.Now().MicrosecondsSinceEpoch() < TimerLeadMicroseconds) return;
    theTimers->Arm(p.Notice.Id, LocalDateTime::FromMicroseconds(p.Due), replacing);
}

// ---- main thread ------------------------------------------------------------------------

int SqliteNotificationScheduler::Schedule(const Notification& notification)
{
    const double delay =
        std::isfinite(notification.DelaySeconds) ? std::clamp(notification.DelaySeconds, 0.0, MaxDelaySeconds) : 0.0;
    StoredNotice row{notification, theClock.Now().AddSeconds(delay).MicrosecondsSinceEpoch()};
    const bool replacing = pending.contains(notification.Id);
    // While other changes wait for the file, this one waits with them (Poll tries again): no
    // second wait in a frame.
    if (!unwritten.empty() || WriteRow(notification.Id, row) == Write::Failed) {
        unwritten[notification.Id] = row;
        if (nextWrite == INT64_MAX) nextWrite = theClock.Now().MicrosecondsSinceEpoch() + WriteRetryMicroseconds;
    }
    ArmTimer(row, replacing);  // a timer that finds no row shows nothing; the game still does
    const int64_t due = row.Due;
    pending[notification.Id] = Pending{std::move(row), due};
    UpdateNextDue();
    return notification.Id;
}

void SqliteNotificationScheduler::Cancel(int id)
{
    if (id == -1) return;
    const bool wasPending = pending.erase(id) > 0;
    const bool out = delivering.contains(id);
    if (!wasPending && !out) return;
    if (out) cancelledWhileDelivering.insert(id);  // not to come back if it is not shown
    Write written = Write::Failed;
    if (unwritten.empty()) written = WriteRow(id, std::nullopt);
    if (written == Write::Failed) {
        unwritten[id] = std::nullopt;
        if (nextWrite == INT64_MAX) nextWrite = theClock.Now().MicrosecondsSinceEpoch() + WriteRetryMicroseconds;
    }
    // A row already gone was shown by its timer, which has ended.
    if (written != Write::Unchanged && theTimers) theTimers->Disarm(id);
    UpdateNextDue();
}

void SqliteNotificationScheduler::UpdateNextDue()
{
    nextDue = INT64_MAX;
    for (const auto& [id, p] : pending) nextDue = std::min(nextDue, p.TryAt);
}

double SqliteNotificationScheduler::SecondsUntilNextDue() const
{
    const int64_t next = std::min(nextDue, nextWrite);
    double seconds = std::numeric_limits<double>::infinity();
    if (next != INT64_MAX) {
        const int64_t now = theClock.Now().MicrosecondsSinceEpoch();
        seconds = next <= now ? 0.0 : static_cast<double>(next - now) / 1e6;
    }
    if (!delivering.empty()) seconds = std::min(seconds, DeliveringRecheckSeconds);
    return seconds;
}

void SqliteNotificationScheduler::Poll()
{
    if (anyReturned.load(std::memory_order_acquire)) TakeReturned();
    if (nextDue == INT64_MAX && nextWrite == INT64_MAX) return;
    const int64_t now = theClock.Now().MicrosecondsSinceEpoch();
    if (now >= nextWrite) WriteRows();
    if (now < nextDue) return;

    std::vector<Pending> due;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->second.TryAt <= now) {
            due.push_back(std::move(it->second));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    UpdateNextDue();
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.TryAt < b.TryAt; });
    for (Pending& p : due) {
        const int id = p.Row.Notice.Id;
        // A row that is still to be written is nowhere else: nobody can have shown it, and
        // there is nothing to claim. Whatever older row of that id the file holds goes.
        bool claim = theDb != nullptr;
        if (auto it = unwritten.find(id); it != unwritten.end()) {
            claim = false;
            it->second = std::nullopt;
        }
        delivering.insert(id);
        // The time goes with the job: the clock belongs to the main thread.
        deliverer.Post([this, p = std::move(p), claim, now]() mutable { Deliver(std::move(p), claim, now); });
    }
}

void SqliteNotificationScheduler::WaitForDeliveries()
{
    deliverer.WaitUntilIdle();
    TakeReturned();
}

void SqliteNotificationScheduler::TakeReturned()
{
    std::vector<Returned> returned;
    {
        std::lock_guard lock(returnedMutex);
        returned.swap(theReturned);
        anyReturned.store(false, std::memory_order_release);
    }
    for (Returned& r : returned) {
        delivering.erase(r.Id);
        const bool cancelled = cancelledWhileDelivering.erase(r.Id) > 0;
        // Scheduled again meanwhile: the new notice stands.
        if (!r.Again || cancelled || pending.contains(r.Id)) continue;
        pending[r.Id] = std::move(*r.Again);
    }
    UpdateNextDue();
}

// ---- delivery thread --------------------------------------------------------------------

sqlite3* SqliteNotificationScheduler::DeliveryConnection()
{
    if (delivery.Db || delivery.Tried) return delivery.Db;
    delivery.Tried = true;
    if (sqlite3_open_v2(theFile.c_str(), &delivery.Db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        Log::Error("Notifications: the delivery cannot open " + theFile.string() + ": " +
                   (delivery.Db ? sqlite3_errmsg(delivery.Db) : "out of memory"));
        sqlite3_close(delivery.Db);
        delivery.Db = nullptr;
        return nullptr;
    }
    sqlite3_busy_timeout(delivery.Db, DeliveryWaitMs);
    sqlite3_exec(delivery.Db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);  // as the main connection
    return delivery.Db;
}

void SqliteNotificationScheduler::HandBack(Returned returned)
{
    std::lock_guard lock(returnedMutex);
    theReturned.push_back(std::move(returned));
    anyReturned.store(true, std::memory_order_release);
}

void SqliteNotificationScheduler::Deliver(Pending p, bool claim, int64_t now)
{
    using Result = NoticeTable::Claim::Result;
    const int id = p.Row.Notice.Id;
    NoticeTable::Claim claimed;
    sqlite3* db = claim ? DeliveryConnection() : nullptr;
    if (db) {
        claimed = NoticeTable::ClaimDue(db, id, now, now);
        switch (claimed.Outcome) {
            case Result::Claimed:
                break;
            case Result::NotPending:  // its timer showed it, or it was cancelled
                return HandBack({id, std::nullopt});
            case Result::NotYetDue:  // held by its timer, or its time moved: looked at again then
                return HandBack({id, Pending{std::move(p.Row), claimed.Row.Due}});
            case Result::Unusable:
                Log::Error("Notifications: the row of " + Describe(p.Row.Notice) +
                           " was changed by another program; it is not shown");
                return HandBack({id, std::nullopt});
            case Result::NoTable:
            case Result::Failed:
                // The file cannot be written now, for its timer either: shown all the same.
                Log::Info("Notifications: the row of " + Describe(p.Row.Notice) + " cannot be claimed (" +
                          (claimed.Error.empty() ? std::string("no table") : claimed.Error) + "); shown all the same");
                db = nullptr;
                break;
        }
    }
    const ShowOutcome shown = ShowOrLog(thePresenter.get(), p.Row.Notice);
    const bool done = shown != ShowOutcome::NotShown;
    if (db && !NoticeTable::Finish(db, claimed, done))
        Log::Error("Notifications: the row of " + Describe(p.Row.Notice) +
                   " could not be brought up to date: " + sqlite3_errmsg(db));
    if (done) return HandBack({id, std::nullopt});
    if (!NoticeTable::WorthRetrying(p.Row.Due, now)) {
        Log::Info("Notification not tried again, an hour after its time: " + Describe(p.Row.Notice));
        return HandBack({id, std::nullopt});
    }
    Log::Info("Notification tried again in five minutes: " + Describe(p.Row.Notice));
    const int64_t again = now + NoticeTable::RetryMicroseconds;
    HandBack({id, Pending{std::move(p.Row), again}});
}

}  // namespace engine
