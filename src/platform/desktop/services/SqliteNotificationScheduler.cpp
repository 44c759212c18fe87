#include "platform/desktop/services/SqliteNotificationScheduler.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace engine {

namespace {

constexpr double MaxDelaySeconds = 10.0 * 365 * 24 * 3600;  // keeps the time arithmetic in range

constexpr const char* CreateTable =
    "CREATE TABLE IF NOT EXISTS notifications("
    "id INTEGER PRIMARY KEY NOT NULL, due INTEGER NOT NULL, title TEXT NOT NULL, message TEXT NOT NULL, "
    "ticker TEXT NOT NULL, sound INTEGER NOT NULL, vibrate INTEGER NOT NULL, light INTEGER NOT NULL, "
    "icon INTEGER NOT NULL, red REAL NOT NULL, green REAL NOT NULL, blue REAL NOT NULL, alpha REAL NOT NULL, "
    "large_icon TEXT NOT NULL)";
constexpr const char* SelectAll =
    "SELECT id, due, title, message, ticker, sound, vibrate, light, icon, red, green, blue, alpha, large_icon "
    "FROM notifications";
constexpr const char* InsertOne =
    "INSERT OR REPLACE INTO notifications(id, due, title, message, ticker, sound, vibrate, light, icon, "
    "red, green, blue, alpha, large_icon) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)";
constexpr const char* DeleteOne = "DELETE FROM notifications WHERE id = ?1";

std::string Describe(const Notification& n)
{
    return "\"" + n.Title + ": " + n.Message + "\"";
}

std::string Text(sqlite3_stmt* s, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// A colour channel read back from disk: 0..1, whatever the row holds.
float Channel(sqlite3_stmt* s, int column)
{
    const double v = sqlite3_column_double(s, column);
    return std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, 1.0)) : 1.0f;
}

void BindText(sqlite3_stmt* s, int index, const std::string& text)
{
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

SqliteNotificationScheduler::SqliteNotificationScheduler(const std::filesystem::path& databaseFile,
                                                         const WallClock& clock,
                                                         std::unique_ptr<NoticePresenter> presenter)
    : clock_(clock), presenter_(std::move(presenter))
{
    if (OpenDatabase(databaseFile))
        LoadDroppingMissed(clock_.Now().MicrosecondsSinceEpoch());
    else
        Log::Error("Notifications are kept for this run only: " + databaseFile.string() + " cannot hold them");
    UpdateNextDue();
    deliverer_ = std::thread([this] { DeliveryLoop(); });
}

SqliteNotificationScheduler::~SqliteNotificationScheduler()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    deliverer_.join();
    CloseDatabase();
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
    if (sqlite3_exec(db_, CreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) return fail("cannot make the table in");
    if (sqlite3_prepare_v2(db_, InsertOne, -1, &insert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, DeleteOne, -1, &delete_, nullptr) != SQLITE_OK)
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
    if (sqlite3_prepare_v2(db_, SelectAll, -1, &read, nullptr) != SQLITE_OK) {
        Log::Error(std::string("Notifications: cannot read the stored notices: ") + sqlite3_errmsg(db_));
        return;
    }
    std::vector<int> missed;
    while (sqlite3_step(read) == SQLITE_ROW) {
        const sqlite3_int64 id = sqlite3_column_int64(read, 0);
        if (id < INT_MIN || id > INT_MAX) continue;  // not a row this game wrote
        Pending p;
        p.Notice.Id = static_cast<int>(id);
        p.Due = sqlite3_column_int64(read, 1);
        p.Notice.Title = Text(read, 2);
        p.Notice.Message = Text(read, 3);
        p.Notice.Ticker = Text(read, 4);
        p.Notice.Sound = sqlite3_column_int(read, 5) != 0;
        p.Notice.Vibrate = sqlite3_column_int(read, 6) != 0;
        p.Notice.Light = sqlite3_column_int(read, 7) != 0;
        const int icon = sqlite3_column_int(read, 8);
        p.Notice.Icon = icon >= 0 && icon <= 5 ? static_cast<SmallIcon>(icon) : SmallIcon::Bell;
        p.Notice.IconColor = {Channel(read, 9), Channel(read, 10), Channel(read, 11), Channel(read, 12)};
        p.Notice.LargeIcon = Text(read, 13);
        if (p.Due < now) {
            Log::Info("Notification missed while the game was closed, dropped: " + Describe(p.Notice));
            missed.push_back(p.Notice.Id);
        } else {
            pending_[p.Notice.Id] = std::move(p);
        }
    }
    sqlite3_finalize(read);
    for (int id : missed) Remove(id);
}

void SqliteNotificationScheduler::Store(const Pending& p)
{
    if (!db_) return;
    const Notification& n = p.Notice;
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    sqlite3_bind_int(insert_, 1, n.Id);
    sqlite3_bind_int64(insert_, 2, p.Due);
    BindText(insert_, 3, n.Title);
    BindText(insert_, 4, n.Message);
    BindText(insert_, 5, n.Ticker);
    sqlite3_bind_int(insert_, 6, n.Sound ? 1 : 0);
    sqlite3_bind_int(insert_, 7, n.Vibrate ? 1 : 0);
    sqlite3_bind_int(insert_, 8, n.Light ? 1 : 0);
    sqlite3_bind_int(insert_, 9, static_cast<int>(n.Icon));
    sqlite3_bind_double(insert_, 10, n.IconColor.R);
    sqlite3_bind_double(insert_, 11, n.IconColor.G);
    sqlite3_bind_double(insert_, 12, n.IconColor.B);
    sqlite3_bind_double(insert_, 13, n.IconColor.A);
    BindText(insert_, 14, n.LargeIcon);
    if (sqlite3_step(insert_) != SQLITE_DONE)
        Log::Error("Notifications: cannot store " + Describe(n) + " (kept for this run): " + sqlite3_errmsg(db_));
    sqlite3_reset(insert_);
}

void SqliteNotificationScheduler::Remove(int id)
{
    if (!db_) return;
    sqlite3_reset(delete_);
    sqlite3_bind_int(delete_, 1, id);
    if (sqlite3_step(delete_) != SQLITE_DONE)
        Log::Error("Notifications: cannot remove notice " + std::to_string(id) + ": " + sqlite3_errmsg(db_));
    sqlite3_reset(delete_);
}

// ---- main thread ------------------------------------------------------------------------

int SqliteNotificationScheduler::Schedule(const Notification& notification)
{
    const double delay =
        std::isfinite(notification.DelaySeconds) ? std::clamp(notification.DelaySeconds, 0.0, MaxDelaySeconds) : 0.0;
    Pending p{notification, clock_.Now().AddSeconds(delay).MicrosecondsSinceEpoch()};
    Store(p);
    pending_[notification.Id] = std::move(p);
    UpdateNextDue();
    return notification.Id;
}

void SqliteNotificationScheduler::Cancel(int id)
{
    if (id == -1 || pending_.erase(id) == 0) return;
    Remove(id);
    UpdateNextDue();
}

void SqliteNotificationScheduler::UpdateNextDue()
{
    nextDue_ = INT64_MAX;
    for (const auto& [id, p] : pending_) nextDue_ = std::min(nextDue_, p.Due);
}

void SqliteNotificationScheduler::Poll()
{
    if (nextDue_ == INT64_MAX) return;
    const int64_t now = clock_.Now().MicrosecondsSinceEpoch();
    if (now < nextDue_) return;

    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.Due <= now) {
            Remove(it->first);
            due.push_back(std::move(it->second));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    UpdateNextDue();
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.Due < b.Due; });
    {
        std::lock_guard lock(mutex_);
        for (Pending& p : due) deliveries_.push_back(std::move(p.Notice));
    }
    wake_.notify_one();
}

void SqliteNotificationScheduler::WaitForDeliveries()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return deliveries_.empty() && !delivering_; });
}

// ---- delivery thread --------------------------------------------------------------------

void SqliteNotificationScheduler::DeliveryLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !deliveries_.empty(); });
        if (deliveries_.empty()) return;  // stopping, and everything handed over was shown
        Notification notice = std::move(deliveries_.front());
        deliveries_.pop_front();
        delivering_ = true;
        lock.unlock();

        if (!presenter_) {
            Log::Info("Notification due, no way to show it: " + Describe(notice));
        } else {
            try {
                presenter_->Show(notice);
            } catch (const std::exception& e) {
                Log::Error("Notification " + Describe(notice) + " not shown: " + e.what());
            } catch (...) {
                Log::Error("Notification " + Describe(notice) + " not shown");
            }
        }

        lock.lock();
        delivering_ = false;
        if (deliveries_.empty()) idle_.notify_all();
    }
}

}  // namespace engine
