// SqliteNotificationScheduler: the desktop's local notices. Each pending notice is a row of the
// table `notifications` in the settings database (settings.db, StoredNotice.h), with its due time
// on the platform's wall clock (local microseconds since 1970, no time zone), so notices survive
// a restart. While the game runs, Poll() (once a frame, from the desktop main loop) hands every
// notice that has fallen due to a delivery thread, which claims its row, shows it through the
// presenter (libnotify on a desktop) and only then removes the row (StoredNotice.h). A notice
// that no notification service showed stays pending and is tried again five minutes later, for
// up to an hour after its time.
//
// While the game is closed, a systemd user timer per notice shows it (SystemdNoticeTimers.h):
// each stored notice gets one, a cancelled one has its timer stopped, and the pending ones get
// theirs again at start-up (a reboot ends every timer). The running game and a timer never both
// show a notice: each claims the row first and shows only what it claimed. A notice whose time
// passed while the game was closed and that no timer showed (no systemd user session, the
// machine was off) is dropped at start-up as missed (logged), never shown late.
//
// Design rule: the main thread never waits on the file for more than a few milliseconds.
// Schedule and Cancel write their row at once when the file lets them; when another program
// holds it (or the disk refuses), the change is kept in memory, the notice still comes while
// the game runs, and the row is written again every few seconds (Poll) and once more at the end.
// The claims and removals of delivery happen on the delivery thread, on a connection of its own.
//
// Threads: Schedule, Cancel and Poll belong to the main thread; only the presenter and the
// delivery's connection run on the delivery thread (SerialWorker.h), and the timers' commands on
// their own. Poll is one clock read and a comparison when nothing is due, and allocates nothing
// then. The main connection is this object's own (WAL, a short busy timeout), opened after the
// settings store has opened (and, if need be, repaired) the file. If the table cannot be used,
// notices are kept in memory for this run (logged): they are still shown while it lasts, and get
// no timers.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/Clock.h"
#include "platform/desktop/services/NoticePresenter.h"
#include "platform/desktop/services/SerialWorker.h"
#include "platform/desktop/services/StoredNotice.h"
#include "platform/desktop/services/SystemdNoticeTimers.h"
#include "platform/services/NotificationScheduler.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteNotificationScheduler : public NotificationScheduler {
public:
    // `clock` must outlive this object; `presenter` null: due notices are only logged; `timers`
    // null: notices are shown only while the game runs.
    SqliteNotificationScheduler(const std::filesystem::path& databaseFile, const WallClock& clock,
                                std::unique_ptr<NoticePresenter> presenter,
                                std::unique_ptr<SystemdNoticeTimers> timers = nullptr);
    // Writes the rows still waiting to be written (waiting a little longer than a frame may),
    // shows what was already handed to delivery, then stops; pending notices stay stored.
    ~SqliteNotificationScheduler() override;
    SqliteNotificationScheduler(const SqliteNotificationScheduler&) = delete;
    SqliteNotificationScheduler& operator=(const SqliteNotificationScheduler&) = delete;

    using NotificationScheduler::Schedule;
    // Stores the notice, due DelaySeconds from now (a negative delay counts as now), and asks for
    // its timer; a pending notice with the same id is replaced. Returns the id.
    int Schedule(const Notification& notification) override;
    // Removes the notice and stops its timer; not pending, or -1: nothing happens.
    void Cancel(int id) override;

    void Poll();                         // main loop, once a frame
    double SecondsUntilNextDue() const;  // of the wall clock; infinity: nothing to do
    // Every notice due so far is shown, logged or back to be tried again (main thread).
    void WaitForDeliveries();
    SystemdNoticeTimers* Timers() { return theTimers.get(); }     // null: none
    size_t PendingCount() const { return pending.size(); }        // scheduled, not yet due or to be tried again
    bool IsStored() const { return theDb != nullptr; }            // false: memory only, this run
    bool HasUnwrittenRows() const { return !unwritten.empty(); }  // changes waiting for the file

private:
    struct Pending {
        StoredNotice Row;   // as stored; Row.Due is the notice's own time
        int64_t TryAt = 0;  // when it is next to be shown (its time, or a retry's)
    };
    // What the delivery thread hands back: the notice again (to be tried at TryAt), or nothing.
    struct Returned {
        int Id = 0;
        std::optional<Pending> Again;
    };
    enum class Write { Changed, Unchanged, Failed };

    bool OpenDatabase(const std::filesystem::path& file);  // false: closed again, logged
    bool EnsureTable();  // the table and its statements; false while they cannot be made
    void CloseDatabase();
    void LoadDroppingMissed(int64_t now);
    Write WriteRow(int id, const std::optional<StoredNotice>& row);  // main connection, no waiting
    void WriteRows();                                                // every unwritten row the file now takes
    void ArmTimer(const StoredNotice& p, bool replacing);
    void UpdateNextDue();
    void TakeReturned();

    // Delivery thread.
    void Deliver(Pending p, bool claim, int64_t now);  // `now`: the main thread's time of Poll
    sqlite3* DeliveryConnection();
    void HandBack(Returned returned);

    const WallClock& theClock;
    std::filesystem::path theFile;
    std::unique_ptr<NoticePresenter> thePresenter;   // used by the delivery jobs only
    std::unique_ptr<SystemdNoticeTimers> theTimers;  // only while the table is stored
    sqlite3* theDb = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* remove = nullptr;

    // Main thread.
    std::map<int, Pending> pending;                        // by id
    std::map<int, std::optional<StoredNotice>> unwritten;  // rows to write (nullopt: to delete)
    std::set<int> delivering;                              // handed to delivery, not back yet
    std::set<int> cancelledWhileDelivering;
    int64_t nextDue = INT64_MAX;    // the earliest TryAt in pending
    int64_t nextWrite = INT64_MAX;  // when unwritten is tried again
    bool writeFailing = false;      // logged once per run of failures

    // Between the threads.
    std::mutex returnedMutex;
    std::vector<Returned> theReturned;
    std::atomic<bool> anyReturned{false};

    // Delivery thread; closed after the worker has ended.
    struct Connection {
        sqlite3* Db = nullptr;
        bool Tried = false;
        ~Connection();
    } delivery;
    SerialWorker deliverer;  // last: runs what it was handed before the rest goes
};

}  // namespace engine
