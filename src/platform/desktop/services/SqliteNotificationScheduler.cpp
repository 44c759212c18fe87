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

using NoticeTable::Describe;

}  // namespace

SqliteNotificationScheduler::SqliteNotificationScheduler(const std::filesystem::path& databaseFile,
                                                         const WallClock& clock,
                                                         std::unique_ptr<NoticePresenter> presenter,
                                                         std::unique_ptr<SystemdNoticeTimers> timers)
    : clock_(clock), presenter_(std::move(presenter))
{
    if (OpenDatabase(databaseFile)) {
        timers_ = std::move(timers);  // a timer shows only what the table holds
        LoadDroppingMissed(clock_.Now().MicrosecondsSinceEpoch());
    } else {
        Log::Error("Notifications are kept for this run only: " + databaseFile.string() + " cannot hold them");
    }
    UpdateNextDue();
}

SqliteNotificationScheduler::~SqliteNotificationScheduler()
{
    CloseDatabase();  // then the delivery and timer jobs still queued run, before their owners go
}

// ---- the table --------------------------------------------------------------------------

bool SqliteNotificationScheduler::OpenDatabase(const std::filesystem::path& file)
{
    auto fail = [&](const char* what) {
        Log::Error(std::string("Notifications: ") + what + " " + file.string() + ": " +
                   (db_ ? sqlite3_errmsg(db_) : "out of memory"));
        CloseDatabase();
        return false;
    };
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return fail("cannot open");
    sqlite3_busy_timeout(db_, 5000);
    // NORMAL is enough in WAL mode to survive a crash of the game; a notice lost to a power cut
    // costs nothing, and it saves a disk flush on the main thread for every level shown.
    if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot set the journal of");
    if (sqlite3_exec(db_, NoticeTable::Create, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot make the table in");
    if (sqlite3_prepare_v2(db_, NoticeTable::Insert, -1, &insert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, NoticeTable::Delete, -1, &delete_, nullptr) != SQLITE_OK)
        return fail("cannot prepare");
    return true;
}

void SqliteNotificationScheduler::CloseDatabase()
{
    sqlite3_finalize(insert_);
    sqlite3_finalize(delete_);
    insert_ = delete_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void SqliteNotificationScheduler::LoadDroppingMissed(int64_t now)
{
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(db_, NoticeTable::SelectAll, -1, &read, nullptr) != SQLITE_OK) {
        Log::Error(std::string("Notifications: cannot read the stored notices: ") + sqlite3_errmsg(db_));
        return;
    }
    std::vector<int> missed;
    while (sqlite3_step(read) == SQLITE_ROW) {
        std::optional<Pending> p = NoticeTable::Read(read);
        if (!p) continue;  // not a row this game wrote
        if (p->Due < now) {
            Log::Info("Notification missed while the game was closed, dropped: " + Describe(p->Notice));
            missed.push_back(p->Notice.Id);
        } else {
            pending_[p->Notice.Id] = std::move(*p);
        }
    }
    sqlite3_finalize(read);
    for (int id : missed) Remove(id);
    // A reboot or a new login ends every timer; a timer left from before is replaced.
    for (const auto& [id, p] : pending_) ArmTimer(p, true);
}

void SqliteNotificationScheduler::Store(const Pending& p)
{
    if (!db_) return;
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    NoticeTable::Bind(insert_, p);
    if (sqlite3_step(insert_) != SQLITE_DONE)
        Log::Error("Notifications: cannot store " + Describe(p.Notice) +
                   " (kept for this run): " + sqlite3_errmsg(db_));
    sqlite3_reset(insert_);
}

bool SqliteNotificationScheduler::Remove(int id)
{
    if (!db_) return true;
    sqlite3_reset(delete_);
    sqlite3_bind_int(delete_, 1, id);
    bool wasThere = true;
    if (sqlite3_step(delete_) == SQLITE_DONE)
        wasThere = sqlite3_changes(db_) > 0;
    else
        Log::Error("Notifications: cannot remove notice " + std::to_string(id) + ": " + sqlite3_errmsg(db_));
    sqlite3_reset(delete_);
    return wasThere;
}

void SqliteNotificationScheduler::ArmTimer(const Pending& p, bool replacing)
{
    if (!timers_ || p.Due - clock_.Now().MicrosecondsSinceEpoch() < TimerLeadMicroseconds) return;
    timers_->Arm(p.Notice.Id, LocalDateTime::FromMicroseconds(p.Due), replacing);
}

// ---- main thread ------------------------------------------------------------------------

int SqliteNotificationScheduler::Schedule(const Notification& notification)
{
    const double delay =
        std::isfinite(notification.DelaySeconds) ? std::clamp(notification.DelaySeconds, 0.0, MaxDelaySeconds) : 0.0;
    Pending p{notification, clock_.Now().AddSeconds(delay).MicrosecondsSinceEpoch()};
    const bool replacing = pending_.contains(notification.Id);
    Store(p);
    ArmTimer(p, replacing);
    pending_[notification.Id] = std::move(p);
    UpdateNextDue();
    return notification.Id;
}

void SqliteNotificationScheduler::Cancel(int id)
{
    if (id == -1 || pending_.erase(id) == 0) return;
    // A row already gone was taken by its timer, which has ended.
    if (Remove(id) && timers_) timers_->Disarm(id);
    UpdateNextDue();
}

void SqliteNotificationScheduler::UpdateNextDue()
{
    nextDue_ = INT64_MAX;
    for (const auto& [id, p] : pending_) nextDue_ = std::min(nextDue_, p.Due);
}

double SqliteNotificationScheduler::SecondsUntilNextDue() const
{
    if (nextDue_ == INT64_MAX) return std::numeric_limits<double>::infinity();
    const int64_t now = clock_.Now().MicrosecondsSinceEpoch();
    return nextDue_ <= now ? 0.0 : static_cast<double>(nextDue_ - now) / 1e6;
}

void SqliteNotificationScheduler::Poll()
{
    if (nextDue_ == INT64_MAX) return;
    const int64_t now = clock_.Now().MicrosecondsSinceEpoch();
    if (now < nextDue_) return;

    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.Due <= now) {
            // Shown here only if its timer has not taken it out of the table first.
            if (Remove(it->first)) due.push_back(std::move(it->second));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    UpdateNextDue();
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.Due < b.Due; });
    for (Pending& p : due)
        deliverer_.Post([this, notice = std::move(p.Notice)] { ShowOrLog(presenter_.get(), notice); });
}

}  // namespace engine
