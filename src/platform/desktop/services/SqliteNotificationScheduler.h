// SqliteNotificationScheduler: the desktop's local notices. Each pending notice is a row of the
// table `notifications` in the settings database (settings.db, StoredNotice.h), with its due time
// on the platform's wall clock (local microseconds since 1970, no time zone), so notices survive
// a restart. While the game runs, Poll() (once a frame, from the desktop main loop) hands every
// notice that has fallen due to a delivery thread, which shows it through the presenter
// (libnotify on a desktop) and logs when nothing can show it.
//
// While the game is closed, a systemd user timer per notice shows it (SystemdNoticeTimers.h):
// each stored notice gets one, a cancelled one has its timer stopped, and the pending ones get
// theirs again at start-up (a reboot ends every timer). The running game and a timer never both
// show a notice: each takes the row out of the table first and shows only what it took. A notice
// whose time passed while the game was closed and that no timer showed (no systemd user session,
// the machine was off) is dropped at start-up as missed (logged), never shown late.
//
// Threads: Schedule, Cancel and Poll belong to the main thread; only the presenter runs on the
// delivery thread (SerialWorker.h), and the timers' commands on their own. Poll is one clock read and a comparison
// when nothing is due, and allocates nothing then. The database connection is this object's own
// (WAL, busy timeout), opened after the settings store has opened (and, if need be, repaired) the
// file. If the table cannot be used, notices are kept in memory for this run (logged): they are
// still shown while it lasts, and get no timers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>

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
    // Shows what was already handed to delivery, then stops; pending notices stay stored.
    ~SqliteNotificationScheduler() override;
    SqliteNotificationScheduler(const SqliteNotificationScheduler&) = delete;
    SqliteNotificationScheduler& operator=(const SqliteNotificationScheduler&) = delete;

    using NotificationScheduler::Schedule;
    // Stores the notice, due DelaySeconds from now (a negative delay counts as now), and asks for
    // its timer; a pending notice with the same id is replaced. Returns the id.
    int Schedule(const Notification& notification) override;
    // Removes the notice and stops its timer; not pending, or -1: nothing happens.
    void Cancel(int id) override;

    void Poll();                                              // main loop, once a frame
    double SecondsUntilNextDue() const;                       // of the wall clock; infinity: none pending
    void WaitForDeliveries() { deliverer_.WaitUntilIdle(); }  // every notice due so far is shown or logged
    SystemdNoticeTimers* Timers() { return timers_.get(); }   // null: none
    size_t PendingCount() const { return pending_.size(); }   // scheduled, not yet due
    bool IsStored() const { return db_ != nullptr; }          // false: memory only, this run

private:
    using Pending = StoredNotice;
    bool OpenDatabase(const std::filesystem::path& file);  // false: closed again, logged
    void CloseDatabase();
    void LoadDroppingMissed(int64_t now);
    void Store(const Pending& p);
    bool Remove(int id);  // false: the row was not there (a timer took it); true also on an error
    void ArmTimer(const Pending& p, bool replacing);
    void UpdateNextDue();

    const WallClock& clock_;
    std::unique_ptr<NoticePresenter> presenter_;   // used by the delivery jobs only
    std::unique_ptr<SystemdNoticeTimers> timers_;  // only while the table is stored
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::map<int, Pending> pending_;  // by id; main thread
    int64_t nextDue_ = INT64_MAX;     // the earliest Due in pending_
    SerialWorker deliverer_;          // last: shows what it was handed before the presenter goes
};

}  // namespace engine
