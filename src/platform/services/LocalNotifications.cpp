/*
 * Keeps a list of channels and pending notifications in memory and mirrors it to a JSON file. The
 * shared instance loads that file on first use, and changes to either list write the whole
 * document again. The owner passes in the current time: deliverDue shows what is due, skipDue only
 * moves past it, and both use nextAfter to place repeating entries. Unless another deliverer is
 * set, showing means one blocking D-Bus call per notification.
 */
#include "platform/services/LocalNotifications.h"

#include <dbus/dbus.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/ContentJson.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/storage/DurableFile.h"
#include "platform/storage/Paths.h"

namespace tf {
namespace {

LocalNotifications* gShared = nullptr;

// Registers the reset during static initialization; the constant itself is never read.
[[maybe_unused]] const bool kRegistered = ProcessState::Register(
    ProcessState::Rank::Engine, "LocalNotifications", [] { LocalNotifications::resetShared(); });

// First repeat strictly after now, staying on the original rhythm however many periods were
// missed. With fireUtc 100, repeat 60 and now 250, 150 / 60 + 1 is 3 periods, giving 280; now 220
// also gives 280, since the time 220 itself has come. Expects now to be at or after fireUtc, which
// both callers check first.
std::int64_t nextAfter(const ScheduledNotification& n, std::int64_t now) {
  if (n.repeatSeconds <= 0) return n.fireUtc;
  const std::int64_t periods = (now - n.fireUtc) / n.repeatSeconds + 1;
  return n.fireUtc + periods * n.repeatSeconds;
}

}  // namespace

LocalNotifications& LocalNotifications::shared() {
  if (!gShared) {
    gShared = new LocalNotifications();  // lives for the process
    gShared->load();
  }
  return *gShared;
}

// References obtained from shared() dangle after this; the next shared() call builds a new
// instance and reads the file again.
void LocalNotifications::resetShared() {
  delete gShared;
  gShared = nullptr;
}

std::string LocalNotifications::schedulePath() {
  return Paths::join(Paths::persistentDataPath(), "notifications.json");
}

void LocalNotifications::registerChannel(const NotificationChannel& channel) {
  for (NotificationChannel& c : channels_) {
    if (c.id == channel.id) {
      c = channel;
      save();
      return;
    }
  }
  channels_.push_back(channel);
  save();
}

// The pointer goes into channels_, so registering a channel or loading can invalidate it. Null
// means the id is unknown.
const NotificationChannel* LocalNotifications::channel(const std::string& id) const {
  for (const NotificationChannel& c : channels_)
    if (c.id == id) return &c;
  return nullptr;
}

int LocalNotifications::schedule(ScheduledNotification n) {
  // An id of zero or less gets the next free number. A caller's own id is kept and the counter
  // moves beyond it: after id 7 the next automatic one is at least 8.
  if (n.id <= 0) n.id = nextId_;
  nextId_ = std::max(nextId_, n.id + 1);
  scheduled_.push_back(std::move(n));
  save();
  return scheduled_.back().id;
}

void LocalNotifications::cancelAll() {
  if (scheduled_.empty()) return;
  scheduled_.clear();
  save();
}

// An entry leaves the due state whether or not the deliverer succeeded, so a failed one is not
// tried again for the same time. The result counts successes only.
int LocalNotifications::deliverDue(std::int64_t nowUtc) {
  int shown = 0;
  bool changed = false;
  for (std::size_t i = 0; i < scheduled_.size();) {
    ScheduledNotification& n = scheduled_[i];
    if (n.fireUtc > nowUtc) {
      ++i;
      continue;
    }
    // When no deliverer is set, the temporary desktop one is bound to this reference and lives
    // until the end of the loop pass.
    const Deliverer& d = deliverer_ ? deliverer_ : Deliverer(&LocalNotifications::deliverToDesktop);
    if (d(n, channel(n.channel))) ++shown;
    changed = true;
    if (n.repeatSeconds > 0) {
      // Several missed repeats lead to one notification, because the next time is already past
      // nowUtc.
      n.fireUtc = nextAfter(n, nowUtc);
      ++i;
    } else {
      // The index stays put here, since erasing moves the following entry into this slot.
      scheduled_.erase(scheduled_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (changed) save();
  return shown;
}

void LocalNotifications::skipDue(std::int64_t nowUtc) {
  bool changed = false;
  for (std::size_t i = 0; i < scheduled_.size();) {
    ScheduledNotification& n = scheduled_[i];
    if (n.fireUtc > nowUtc) {
      ++i;
    } else if (n.repeatSeconds > 0) {
      n.fireUtc = nextAfter(n, nowUtc);
      changed = true;
      ++i;
    } else {
      scheduled_.erase(scheduled_.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    }
  }
  // One write covers the whole pass, and none happens when nothing was due.
  if (changed) save();
}

void LocalNotifications::save() {
  nlohmann::json doc;
  doc["channels"] = nlohmann::json::array();
  for (const NotificationChannel& c : channels_)
    doc["channels"].push_back({{"id", c.id},
                               {"name", c.name},
                               {"description", c.description},
                               {"importance", c.importance}});
  doc["scheduled"] = nlohmann::json::array();
  for (const ScheduledNotification& n : scheduled_)
    doc["scheduled"].push_back({{"id", n.id},
                                {"channel", n.channel},
                                {"title", n.title},
                                {"text", n.text},
                                {"smallIcon", n.smallIcon},
                                {"largeIcon", n.largeIcon},
                                {"fireUtc", n.fireUtc},
                                {"repeatSeconds", n.repeatSeconds}});
  const std::string path = schedulePath();
  if (!DurableFile::replace(path, doc.dump(2) + "\n")) {
    // lastError_ also serves as the mark that a failure was logged, so repeated write failures do
    // not flood the log. The schedule in memory keeps the change either way.
    if (lastError_.empty()) Log::warn("notifications: cannot write ", path);
    lastError_ = "cannot write " + path;
  }
}

void LocalNotifications::load() {
  channels_.clear();
  scheduled_.clear();
  const std::string path = schedulePath();
  std::optional<std::string> text = DurableFile::read(path);
  if (!text) return;
  // The false argument turns off exceptions: broken text yields a discarded value, checked below.
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  content::FieldReader r(path);
  if (doc.is_discarded() || !doc.is_object()) {
    r.fail("", "not a JSON object");
  } else if (r.onlyKnown(doc, "", {"channels", "scheduled"})) {
    if (const auto* list = r.list(doc, "", "channels")) {
      // The reader keeps its error state, so the loop ends after the first entry with a bad field
      // and the check at the end handles it.
      for (std::size_t i = 0; i < list->size() && r.ok(); ++i) {
        const std::string at = content::FieldReader::index("channels", i);
        const auto& c = (*list)[i];
        NotificationChannel ch;
        if (!r.onlyKnown(c, at, {"id", "name", "description", "importance"})) break;
        r.text(c, at, "id", ch.id, true);
        r.text(c, at, "name", ch.name);
        r.text(c, at, "description", ch.description);
        r.integer(c, at, "importance", ch.importance, false, 0, 4);
        channels_.push_back(std::move(ch));
      }
    }
    if (const auto* list = r.list(doc, "", "scheduled")) {
      // 2^40 seconds bounds both times, which keeps the sums in nextAfter far from the 64-bit
      // limit.
      constexpr std::int64_t kMaxTime = std::int64_t{1} << 40;
      for (std::size_t i = 0; i < list->size() && r.ok(); ++i) {
        const std::string at = content::FieldReader::index("scheduled", i);
        const auto& n = (*list)[i];
        ScheduledNotification s;
        if (!r.onlyKnown(n, at,
                         {"id", "channel", "title", "text", "smallIcon", "largeIcon", "fireUtc",
                          "repeatSeconds"}))
          break;
        // The upper bound leaves room for the id + 1 below to fit in an int.
        r.integer(n, at, "id", s.id, true, 1, 1 << 30);
        r.text(n, at, "channel", s.channel);
        r.text(n, at, "title", s.title);
        r.text(n, at, "text", s.text);
        r.text(n, at, "smallIcon", s.smallIcon);
        r.text(n, at, "largeIcon", s.largeIcon);
        r.integer64(n, at, "fireUtc", s.fireUtc, true, 0, kMaxTime);
        r.integer64(n, at, "repeatSeconds", s.repeatSeconds, false, 0, kMaxTime);
        nextId_ = std::max(nextId_, s.id + 1);
        scheduled_.push_back(std::move(s));
      }
    }
  }
  if (!r.ok()) {
    // A damaged schedule only loses reminders: start empty and say so.
    Log::warn("notifications: ", r.error(), "; the schedule starts empty");
    // One bad entry discards everything read so far, including valid channels. The file itself
    // stays as it is until the next save.
    channels_.clear();
    scheduled_.clear();
  }
}

bool LocalNotifications::deliverToDesktop(const ScheduledNotification& n,
                                          const NotificationChannel* c) {
  DBusError err;
  dbus_error_init(&err);
  // A private connection belongs to this call alone, so it has to be closed as well as
  // unreferenced at the end.
  DBusConnection* conn = dbus_bus_get_private(DBUS_BUS_SESSION, &err);
  if (!conn) {
    dbus_error_free(&err);
    return false;
  }
  // Bus connections by default end the process when the bus goes away; a lost session bus must not
  // take the game down.
  dbus_connection_set_exit_on_disconnect(conn, false);
  DBusMessage* m = dbus_message_new_method_call("org.freedesktop.Notifications",
                                                "/org/freedesktop/Notifications",
                                                "org.freedesktop.Notifications", "Notify");
  bool ok = false;
  if (m) {
    const char* app = "trailflip";
    // Zero asks for a new notification instead of replacing one on screen.
    dbus_uint32_t replaces = 0;
    const char* icon = n.smallIcon.c_str();
    const char* summary = n.title.c_str();
    const char* body = n.text.c_str();
    // Minus one leaves the display time to the notification service.
    dbus_int32_t timeout = -1;
    DBusMessageIter it, actions, hints, entry, variant;
    // Notify expects its arguments in exactly this order: app name, replaced id, icon, summary,
    // body, actions, hints, timeout.
    dbus_message_iter_init_append(m, &it);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &app);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_UINT32, &replaces);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &icon);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &summary);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &body);
    // No actions are offered, but the empty array must still be there to match the signature.
    dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "s", &actions);
    dbus_message_iter_close_container(&it, &actions);
    dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &hints);
    // Urgency follows the channel's importance: high channels ask for attention.
    unsigned char urgency = c && c->importance >= 4 ? 2 : 1;
    const char* key = "urgency";
    // Hints map strings to variants, so the byte sits in a variant inside a dictionary entry.
    // Containers are closed from the innermost outwards before the parent is appended to again.
    dbus_message_iter_open_container(&hints, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "y", &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_BYTE, &urgency);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&hints, &entry);
    dbus_message_iter_close_container(&it, &hints);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_INT32, &timeout);
    // Waits up to 1000 ms for the service, blocking the caller. An error answer also comes back as
    // a null reply with err filled in.
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(conn, m, 1000, &err);
    dbus_message_unref(m);
    if (reply) {
      ok = true;
      dbus_message_unref(reply);
    } else {
      dbus_error_free(&err);
    }
  }
  dbus_connection_close(conn);
  dbus_connection_unref(conn);
  return ok;
}

}  // namespace tf
