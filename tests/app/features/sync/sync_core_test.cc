/*
 * Checks the rules by which devices agree, in memory and with made-up times: the hybrid clock, the
 * check on received changes, the merged state and the text of a sync file. A small simulated
 * device ties them together: it stamps a change with its skewed clock, applies it to its own state
 * and keeps it for delivery, and others take it in by learning the stamp before applying it. The
 * conflict cases and the random runs then compare what the states show, since equal output
 * whatever the order or repetition of delivery is the property to keep. The random runs also pass
 * the changes through the file format and through snapshots.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "app/features/sync/domain/received_change.h"
#include "app/features/sync/domain/replica_state.h"
#include "app/features/sync/domain/snapshot.h"
#include "app/features/sync/domain/sync_file.h"

namespace vimo {
namespace {

using Kind = SyncChange::Kind;
using Op = SyncChange::Op;

constexpr std::int64_t kHour = 3'600'000;

// One device: its clock (skewed from true time by `skew`), its state, and
// every change it made, in order.
struct Device {
  // Members are initialised in the order they are declared, so the clock copies the parameter
  // before it is moved into the member. With `name` declared ahead of `clock`, the clock would be
  // built from a moved-from string.
  Device(std::string name, std::int64_t skewMs)
      : clock(name), name(std::move(name)), skew(skewMs) {}

  // A put made here carries no stamps per field, so all its fields stand under the one stamp of
  // the change. Removals and restores use the default, an empty object.
  SyncChange change(Kind kind, std::string id, Op op, std::int64_t trueMs,
                    nlohmann::json fields = nlohmann::json::object()) {
    SyncChange made{kind, std::move(id), op, clock.stamp(trueMs + skew), std::move(fields)};
    state.apply(made);
    // Own changes alone are kept, in the order they were stamped; as the clock's stamps only grow,
    // `made_.back()` is this device's latest, which the conflict cases rely on.
    made_.push_back(made);
    return made;
  }
  // An edit of one field, as an export writes it: the entity's other fields
  // as this device has them, each with the stamp it has for it.
  SyncChange editField(Kind kind, const std::string& id, const std::string& field,
                       nlohmann::json value, std::int64_t trueMs) {
    // An entity this device has not heard of, or has an entry for that is not yet known, gives a
    // put with the edited field alone.
    const auto known = state.entities().find({kind, id});
    nlohmann::json fields = nlohmann::json::object();
    std::map<std::string, HlcStamp> stamps;
    if (known != state.entities().end() && known->second.known()) {
      fields = known->second.fields;
      // The loop's `value` hides the parameter of the same name; the parameter is untouched until
      // it is moved into the edited field below.
      for (const auto& [name, value] : fields.items()) stamps[name] = known->second.stampOf(name);
      // Stamps held per field replace those just collected, and stamps for names that `fields`
      // does not hold are carried too.
      for (const auto& [name, stamp] : known->second.fieldStamps) stamps[name] = stamp;
    }
    fields[field] = std::move(value);
    // The edited field must go out under the new change's stamp. Left in, the old entry would
    // present the new value as being as old as the one it replaces.
    stamps.erase(field);
    SyncChange made{
        kind, id, Op::put, clock.stamp(trueMs + skew), std::move(fields), std::move(stamps)};
    state.apply(made);
    made_.push_back(made);
    return made;
  }
  // The stamp is learned first, by this device's own skewed time, so that whatever it changes next
  // is ordered after what it has seen. The change is not added to `made_`: a device passes on its
  // own changes, not those of others.
  void receive(const SyncChange& change, std::int64_t trueMs) {
    clock.observe(change.stamp, trueMs + skew);
    state.apply(change);
  }

  HybridClock clock;
  std::string name;
  std::int64_t skew;
  ReplicaState state;
  std::vector<SyncChange> made_;
};

// The end is the start plus the active time, with no idle time, so the parts fill the span
// exactly: start 0 and active 600'000 end at 600'000.
nlohmann::json sessionFields(const std::string& project, std::int64_t start, std::int64_t active) {
  return {{"project", project},
          {"started_ms", start},
          {"ended_ms", start + active},
          {"active_ms", active},
          {"idle_ms", 0}};
}

TEST(HybridClockTest, StampsOnlyGrowAndFollowWhatTheyHaveSeen) {
  HybridClock laptop("laptop");
  const auto a = laptop.stamp(1000);
  // The same millisecond twice: the wall time cannot tell these two apart, so the counter has to.
  const auto b = laptop.stamp(1000);
  const auto c = laptop.stamp(900);  // the wall clock went back
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  // A desktop three hours ahead: the laptop's next change comes after it.
  const HlcStamp ahead{1000 + 3 * kHour, 4, "desktop"};
  // The wall part learned is 10'801'000 while this machine's own clock says 1100. The next stamp,
  // asked for at 1200, must still come out above it.
  laptop.observe(ahead, 1100);
  EXPECT_LT(ahead, laptop.stamp(1200));
  HlcStamp parsed;
  ASSERT_TRUE(HlcStamp::parse(c.text(), parsed));
  EXPECT_EQ(parsed, c);
  // In turn: nothing at all, no device part, letters for the wall time, a letter for the counter,
  // an empty device, a negative time, and a time with too many digits although it would fit in 64
  // bits.
  for (const char* bad : {"", "1.2", "x.1.d", "1.x.d", "1.2.", "-1.2.d", "99999999999999999.0.d"}) {
    EXPECT_FALSE(HlcStamp::parse(bad, parsed)) << bad;
  }
}

TEST(HybridClockTest, AStampFromFarAheadOrAtTheEndOfItsCounterIsNotLearned) {
  constexpr std::int64_t now = 1'796'115'600'000;  // 2026-12-01
  constexpr std::int64_t kDay = 24 * kHour;
  // The limit is inclusive: now plus a day is 1'796'202'000'000, which is learned, and one
  // millisecond more is not.
  const struct {
    const char* seen;
    bool learned;
  } cases[] = {
      {"999999999999999.999999999.crafted", false},  // year 33658, the counter's end
      {"3068000000000.0.ahead", false},              // a clock 72 years ahead
      {"1796202000001.0.tomorrow", false},           // a day and a millisecond ahead
      {"1796202000000.3.tomorrow", true},            // a day ahead: a clock set wrong, learned
      {"1796115600000.999999999.busy", false},       // no room for a next counter
      {"1796115600000.999999998.busy", true},
  };
  for (const auto& c : cases) {
    HybridClock clock("laptop");
    HlcStamp seen;
    ASSERT_TRUE(HlcStamp::parse(c.seen, seen)) << c.seen;
    clock.observe(seen, now);
    const auto next = clock.stamp(now);
    // A clock that did not learn the stamp goes on from `now` and stays below it. For the busy
    // stamp the wall times are equal, so it is the smaller counter that keeps the next one below.
    EXPECT_EQ(next > seen, c.learned) << c.seen;
    // One bad clock must not drag the others along. The extra millisecond leaves room for a
    // counter that runs over into the next one.
    EXPECT_LE(next.wallMs, now + kDay + 1) << c.seen;
    HlcStamp read;
    EXPECT_TRUE(HlcStamp::parse(next.text(), read)) << "every reader takes " << next.text();
  }
  // A million changes in one millisecond, as a loop of imports could make:
  // past the counter's end the stamps move on to the next millisecond.
  HybridClock clock("laptop");
  // Observing takes a step past the stamp seen, so one below the largest counter leaves this clock
  // exactly on the largest.
  clock.observe({now, HlcStamp::kLargestCounter - 1, "other"}, now);
  const auto atTheEnd = clock.last();
  EXPECT_EQ(atTheEnd.counter, HlcStamp::kLargestCounter);
  const auto next = clock.stamp(now);
  // The order survives the counter's return to 0 because the wall time is compared first: now + 1
  // with counter 0 is above now with the largest counter.
  EXPECT_LT(atTheEnd, next);
  EXPECT_EQ(next.wallMs, now + 1);
  EXPECT_EQ(next.counter, 0u);
}

// `checkReceived` does two things: it returns a verdict on the session's times, and it may alter
// the change by dropping a device name. The loops below therefore build a fresh change for each
// case.
TEST(ReceivedChangeTest, SessionsThatCannotBeRightAreLeftOutAndBadNamesDropped) {
  constexpr std::int64_t now = 1'796'115'600'000;
  constexpr std::int64_t kMinute = 60'000;
  const auto session = [](std::int64_t start, std::int64_t end, std::int64_t active,
                          std::int64_t idle) {
    return nlohmann::json{
        {"started_ms", start}, {"ended_ms", end}, {"active_ms", active}, {"idle_ms", idle}};
  };
  const auto with = [](nlohmann::json fields, const char* name, nlohmann::json value) {
    fields[name] = std::move(value);
    return fields;
  };
  // Two hours back, so that an hour's session is over well before `now` and only the case meant to
  // lie in the future is refused for that.
  const std::int64_t start = now - 2 * kHour;
  // Active and idle together may pass the span by a little, as each is rounded: 3'599'800 + 900 is
  // 700 ms over an hour and taken, 3'600'000 + 2000 is 2000 ms over and refused. The pair of
  // INT64_MAX values cannot simply be added for this test, as signed overflow is undefined.
  const struct {
    const char* what;
    nlohmann::json fields;
    ReceivedVerdict verdict;
  } cases[] = {
      {"an hour's work", session(start, start + kHour, 50 * kMinute, 10 * kMinute),
       ReceivedVerdict::take},
      {"parts rounded past the span by under a second",
       session(start, start + kHour, kHour - 200, 900), ReceivedVerdict::take},
      {"10 h active in 60 s", session(start, start + kMinute, 10 * kHour, 0),
       ReceivedVerdict::impossible},
      {"active and idle past the span", session(start, start + kHour, kHour, 2000),
       ReceivedVerdict::impossible},
      {"an end before its start", session(start, start - kMinute, 0, 0),
       ReceivedVerdict::impossible},
      {"-5 h active", session(start, start + kHour, -5 * kHour, 0), ReceivedVerdict::impossible},
      {"negative idle", session(start, start + kHour, 0, -kMinute), ReceivedVerdict::impossible},
      {"ended two days from now",
       session(now + 2 * 24 * kHour, now + 2 * 24 * kHour + kMinute, kMinute, 0),
       ReceivedVerdict::impossible},
      {"active of a huge size", session(start, start + kHour, INT64_MAX, INT64_MAX),
       ReceivedVerdict::impossible},
      {"a time as text",
       {{"started_ms", "soon"}, {"ended_ms", start}},
       ReceivedVerdict::impossible},
      {"a time with a fraction", with(session(start, start + kHour, 0, 0), "ended_ms", 1.5),
       ReceivedVerdict::impossible},
  };
  for (const auto& c : cases) {
    SyncChange change{Kind::session, "s-1", Op::put, {now, 0, "lap"}, c.fields};
    EXPECT_EQ(checkReceived(change, now), c.verdict) << c.what;
  }
  // A removal or a project carries no times to check.
  SyncChange removal{Kind::session, "s-1", Op::remove, {now, 0, "lap"}, {}};
  EXPECT_EQ(checkReceived(removal, now), ReceivedVerdict::take);

  // A device name is checked as a live file's name is: a session with one
  // that would be refused here keeps its times and loses the name.
  const struct {
    // Letters beyond ASCII and a curly apostrophe are fine. What costs a session its name is great
    // length, a line break, or U+202E and U+2067, which change the direction text is displayed in.
    std::string name;
    // When false, the key is gone from the fields altogether, not left there empty.
    bool kept;
  } names[] = {{"laptop", true},    {"bureau d’Élise", true}, {std::string(3017, 'x'), false},
               {"lap\ntop", false}, {"pot\u202Epal", false},  {"\u2067laptop", false}};
  for (const auto& c : names) {
    auto fields = session(start, start + kHour, kHour, 0);
    fields["device"] = c.name;
    SyncChange change{Kind::session, "s-1", Op::put, {now, 0, "lap"}, fields};
    ASSERT_EQ(checkReceived(change, now), ReceivedVerdict::take) << c.name;
    EXPECT_EQ(change.fields.contains("device"), c.kept) << c.name;
    // The default's type decides what is read, here an int; 3'600'000 fits in one.
    EXPECT_EQ(change.fields.value("active_ms", 0), kHour);
  }
  SyncChange numbered{Kind::session,
                      "s-1",
                      Op::put,
                      {now, 0, "lap"},
                      with(session(start, start + kHour, kHour, 0), "device", 42)};
  // The verdict is not looked at here; what counts is that a number in place of a name is dropped.
  checkReceived(numbered, now);
  EXPECT_FALSE(numbered.fields.contains("device"));
}

// The conflict rules, each as two devices that changed the same thing before
// they met; every case is checked in both orders of delivery.
TEST(ReplicaStateTest, ConflictsResolveAsAPersonWould) {
  struct Case {
    const char* what;
    // Makes the changes of both devices up to the moment they meet, including what one had already
    // received from the other.
    std::function<void(Device&, Device&)> concurrently;
    // Called once with each device's state; the devices themselves are passed so that a case can
    // look up the stamps and fields of their last changes.
    std::function<void(const ReplicaState&, const Device&, const Device&)> expect;
  };
  const Case cases[] = {
      {"the same session edited on both: the later edit wins, whole",
       [](Device& a, Device& b) {
         a.change(Kind::session, "s1", Op::put, 0, sessionFields("p1", 0, 600'000));
         b.receive(a.made_.back(), 10);
         a.change(Kind::session, "s1", Op::put, 100, sessionFields("p1", 0, 900'000));
         // With b an hour ahead this is stamped at about 3'600'200 and beats a's 100. With b an
         // hour behind, its wall time is -3'599'800, so its clock stays near the 0 learned from a,
         // and a's edit wins instead.
         b.change(Kind::session, "s1", Op::put, 200, sessionFields("p2", 0, 600'000));
       },
       [](const ReplicaState& s, const Device& a, const Device& b) {
         // Later by the hybrid clocks, whichever machine's wall clock is ahead.
         const auto& winner =
             a.made_.back().stamp < b.made_.back().stamp ? b.made_.back() : a.made_.back();
         EXPECT_EQ(s.entities().at({Kind::session, "s1"}).fields, winner.fields);
       }},
      {"a rename on one, an archive on the other: both stand",
       [](Device& a, Device& b) {
         a.change(Kind::project, "p1", Op::put, 0, {{"name", "Admin"}, {"archived", false}});
         b.receive(a.made_.back(), 10);
         // The rename carries `archived` with the stamp of the first put, so it cannot outrank b's
         // newer value for that field; b's edit carries the old name in the same way.
         a.editField(Kind::project, "p1", "name", "Office", 100);
         b.editField(Kind::project, "p1", "archived", true, 200);
       },
       [](const ReplicaState& s, const Device&, const Device&) {
         const auto& e = s.entities().at({Kind::project, "p1"});
         EXPECT_EQ(e.fields, (nlohmann::json{{"name", "Office"}, {"archived", true}}));
       }},
      {"one field edited on both: the later edit of it wins",
       [](Device& a, Device& b) {
         a.change(Kind::project, "p1", Op::put, 0, {{"name", "Admin"}, {"archived", false}});
         b.receive(a.made_.back(), 10);
         a.editField(Kind::project, "p1", "name", "Office", 100);
         b.editField(Kind::project, "p1", "name", "Back office", 200);
       },
       [](const ReplicaState& s, const Device& a, const Device& b) {
         const auto& winner =
             a.made_.back().stamp < b.made_.back().stamp ? b.made_.back() : a.made_.back();
         // Comparing all the fields works because both edits carry `archived` unchanged from the
         // first put; only the name is in dispute.
         EXPECT_EQ(s.entities().at({Kind::project, "p1"}).fields, winner.fields);
       }},
      {"an edit against a removal: the removal wins, though the edit is later",
       [](Device& a, Device& b) {
         a.change(Kind::session, "s1", Op::put, 0, sessionFields("p1", 0, 600'000));
         b.receive(a.made_.back(), 10);
         a.change(Kind::session, "s1", Op::remove, 100);
         // Five hours outweigh the skew: even with b an hour behind, the edit is stamped at four
         // hours, well after the removal at 100. The removal thus wins by rule and not by its
         // stamp.
         b.change(Kind::session, "s1", Op::put, 5 * kHour, sessionFields("p1", 0, 1'200'000));
       },
       [](const ReplicaState& s, const Device&, const Device&) {
         EXPECT_TRUE(s.entities().at({Kind::session, "s1"}).removed());
         EXPECT_EQ(s.shown().find("s1"), std::string::npos);
       }},
      {"a rename against a removal, then Undo on the other device: back, renamed",
       [](Device& a, Device& b) {
         a.change(Kind::project, "p1", Op::put, 0, {{"name", "Web"}});
         b.receive(a.made_.back(), 10);
         a.change(Kind::project, "p1", Op::remove, 100);
         b.change(Kind::project, "p1", Op::put, 150, {{"name", "Website"}});
         // Receiving the removal before the restore lifts b's clock past it, so the restore is the
         // later of the two even when b's wall clock is an hour behind.
         b.receive(a.made_.back(), 300);
         b.change(Kind::project, "p1", Op::restore, 400);
       },
       [](const ReplicaState& s, const Device&, const Device&) {
         const auto& e = s.entities().at({Kind::project, "p1"});
         EXPECT_FALSE(e.removed());
         // The restore has no fields of its own. The name comes from the rename made before b knew
         // of the removal, so a put must be kept even while its entity is removed.
         EXPECT_EQ(e.fields["name"], "Website");
       }},
      {"one name created on both before they met: one project, both sessions on it",
       [](Device& a, Device& b) {
         a.change(Kind::project, "a-1", Op::put, 0, {{"name", "Thesis"}});
         b.change(Kind::project, "b-1", Op::put, 0, {{"name", "Thesis"}});
         a.change(Kind::session, "a-s", Op::put, 10, sessionFields("a-1", 0, 60'000));
         b.change(Kind::session, "b-s", Op::put, 10, sessionFields("b-1", 0, 60'000));
       },
       [](const ReplicaState& s, const Device&, const Device&) {
         const auto shown = nlohmann::json::parse(s.shown());
         EXPECT_EQ(shown["projects"].size(), 1u);
         // The session made on b names b-1 but is shown on a-1, the smaller id. Both runs expect
         // this, so the choice must not depend on whose clock is ahead.
         EXPECT_EQ(shown["sessions"]["a-s"]["project"], "a-1");
         EXPECT_EQ(shown["sessions"]["b-s"]["project"], "a-1");
       }},
  };
  for (const auto& c : cases) {
    // The flag sets two things at once: whether b's clock is ahead or behind, and whether a's
    // changes reach b as made or newest first.
    for (bool aFirst : {true, false}) {
      Device a("a", 0);
      Device b("b", aFirst ? kHour : -kHour);
      c.concurrently(a, b);
      // They meet: each receives all of the other's changes, in either order.
      auto fromA = a.made_;
      // Copies, because `expect` still reads the devices' own lists, with their latest change at
      // the end, after the delivery.
      auto fromB = b.made_;
      // Newest first means that a session can arrive before the project it names, as a-s does
      // before a-1.
      if (!aFirst) std::reverse(fromA.begin(), fromA.end());
      // Where b had already received a's first put, this delivers it a second time, which must
      // change nothing.
      for (const auto& change : fromA) b.receive(change, 1000);
      for (const auto& change : fromB) a.receive(change, 1000);
      EXPECT_EQ(a.state.shown(), b.state.shown()) << c.what;
      c.expect(a.state, a, b);
      c.expect(b.state, a, b);
    }
  }
}

// Three devices, clocks hours apart, random changes, files delivered late,
// twice and out of order: once every device has every file, all three show
// the same, to the byte.
TEST(ReplicaStateTest, ReplicasThatHaveTheSameChangesShowTheSame) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    std::vector<Device> devices;
    devices.emplace_back("laptop", 0);
    devices.emplace_back("desktop", 3 * kHour);
    devices.emplace_back("tablet", -2 * kHour);
    // Starting with one project keeps this list from being empty, so it can be drawn from
    // unguarded; `sessions` starts empty and is checked before each draw.
    std::vector<std::string> projects{"p0"};
    std::vector<std::string> sessions;
    // Made on the laptop alone: the others may rename or edit p0 before its creation has reached
    // them.
    devices[0].change(Kind::project, "p0", Op::put, 0, {{"name", "Web"}});
    std::int64_t now = 1000;
    // `n` must be at least 1: the bounds are inclusive, and for 0 the upper one would wrap round
    // to the largest size.
    auto pick = [&](std::size_t n) {
      return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    for (int step = 0; step < 120; ++step) {
      // May add 0, so changes on different devices can share a true time.
      now += static_cast<std::int64_t>(pick(5000));
      auto& device = devices[pick(devices.size())];
      switch (pick(8)) {
        case 0: {
          const auto id = device.name + "-p" + std::to_string(step);
          // Just two names to choose from, so that projects of the same name arise on several
          // devices and have to be folded into one.
          device.change(Kind::project, id, Op::put, now, {{"name", pick(2) ? "Web" : "Thesis"}});
          projects.push_back(id);
          break;
        }
        case 1:
          device.change(Kind::project, projects[pick(projects.size())], Op::put, now,
                        {{"name", "Renamed " + std::to_string(pick(3))}});
          break;
        case 2: {
          const auto id = device.name + "-s" + std::to_string(step);
          device.change(Kind::session, id, Op::put, now,
                        sessionFields(projects[pick(projects.size())], now, 1000 * pick(4000)));
          sessions.push_back(id);
          break;
        }
        case 3:
          if (!sessions.empty())
            device.change(Kind::session, sessions[pick(sessions.size())], Op::put, now,
                          sessionFields(projects[pick(projects.size())], now, 1000 * pick(4000)));
          break;
        case 4:
          // The id stays in `sessions` after its removal, so later steps edit, remove again or
          // restore something already removed.
          if (!sessions.empty())
            device.change(Kind::session, sessions[pick(sessions.size())], Op::remove, now);
          break;
        case 5:
          // The kind and the id are drawn separately, so a restore may name an id that was not put
          // under that kind; the devices must agree all the same.
          device.change(pick(2) ? Kind::project : Kind::session,
                        pick(2) || sessions.empty() ? projects[pick(projects.size())]
                                                    : sessions[pick(sessions.size())],
                        Op::restore, now);
          break;
        case 6:
          // One field edited, the others carried with their stamps.
          if (pick(2) || sessions.empty()) {
            device.editField(Kind::project, projects[pick(projects.size())], "archived",
                             pick(2) == 1, now);
          } else {
            // A session's times, its note, or its tags (a tag added or
            // removed: the set as this device now has it).
            const auto& session = sessions[pick(sessions.size())];
            switch (pick(3)) {
              case 0:
                device.editField(Kind::session, session, "active_ms", 1000 * pick(4000), now);
                break;
              case 1:
                device.editField(Kind::session, session, "note",
                                 pick(2) ? "Call with the designer" : "Review", now);
                break;
              default:
                // A braced list of plain strings becomes a JSON array, so even the single tag is
                // sent as a set of one.
                device.editField(
                    Kind::session, session, "tags",
                    pick(2) ? nlohmann::json{"client"} : nlohmann::json{"client", "call"}, now);
                break;
            }
          }
          break;
        default: {
          // Some of another device's changes arrive: late, twice, in any order.
          auto& from = devices[pick(devices.size())];
          // A device has nothing to learn from itself, and an empty list would ask `pick` for one
          // of 0.
          if (&from == &device || from.made_.empty()) break;
          for (int n = 0; n < 4; ++n) device.receive(from.made_[pick(from.made_.size())], now);
          break;
        }
      }
    }
    // Every file reaches every device, each device's in a shuffled order, and
    // through the file format.
    std::vector<std::vector<SyncChange>> files;
    // Encoding and decoding must give back equal changes, field stamps included, since the merge
    // is decided by them.
    for (const auto& device : devices) {
      const auto decoded = decodeSyncFile(encodeSyncFile(device.name, device.made_));
      ASSERT_EQ(decoded.changes, device.made_);
      files.push_back(decoded.changes);
    }
    for (auto& device : devices) {
      // Taken by copy, so each device shuffles its own and `files` keeps the order written, which
      // the snapshots below are made from. A device is also given its own changes again.
      for (auto file : files) {
        std::shuffle(file.begin(), file.end(), random);
        for (const auto& change : file) device.receive(change, now);
      }
    }
    EXPECT_EQ(devices[0].state.shown(), devices[1].state.shown()) << "seed " << seed;
    EXPECT_EQ(devices[0].state.shown(), devices[2].state.shown()) << "seed " << seed;
    // A device that replaced its files by a snapshot of them: a machine
    // that reads the snapshot instead shows the same.
    for (std::size_t compacted = 0; compacted < devices.size(); ++compacted) {
      // A bare state without a clock: it makes no changes, so it has no stamps to keep ahead of
      // others.
      ReplicaState joining;
      for (std::size_t d = 0; d < devices.size(); ++d) {
        // One device's file is replaced by its snapshot while the others stay whole, so the
        // snapshot has to merge with changes it does not contain.
        for (const auto& change : d == compacted ? snapshotOf(files[d]) : files[d])
          joining.apply(change);
      }
      EXPECT_EQ(joining.shown(), devices[0].state.shown())
          << "seed " << seed << ", " << devices[compacted].name << "'s snapshot";
    }
  }
}

// What another device's folder may hold: each line is checked on its own.
TEST(SyncFileTest, DamagedForeignAndNewerFilesHarmNothing) {
  // The name holds an accent, quotes and a line break: as a file is read line by line, the break
  // must be escaped for the change to stay on one line.
  const std::vector<SyncChange> changes{
      {Kind::project, "p1", Op::put, {5, 0, "laptop"}, {{"name", "Café, \"A\"\n"}}},
      {Kind::session, "s1", Op::remove, {6, 1, "laptop"}, nlohmann::json::object()}};
  const auto good = encodeSyncFile("laptop", changes);
  EXPECT_EQ(decodeSyncFile(good).changes, changes);

  auto damaged = good;
  // Turns "Café" into "Cxfé", which is still well-formed text, so the damage has to be noticed by
  // more than a parser's complaint.
  damaged[damaged.find("Caf") + 1] = 'x';
  const auto readDamaged = decodeSyncFile(damaged);
  EXPECT_EQ(readDamaged.status, DecodedSyncFile::Status::ok);
  EXPECT_EQ(readDamaged.changes.size(), 1u) << "the damaged line alone is skipped";
  EXPECT_EQ(readDamaged.skippedLines, 1u);

  // Ten characters off the end reach only into the last line, the removal; the project before it
  // is still read.
  const auto truncated = decodeSyncFile(good.substr(0, good.size() - 10));
  EXPECT_EQ(truncated.changes.size(), 1u);
  EXPECT_EQ(truncated.skippedLines, 1u);

  // A line that claims another device's change is not believed.
  const auto impostor = encodeSyncFile(
      "laptop", {{Kind::session, "s9", Op::remove, {7, 0, "desktop"}, nlohmann::json::object()}});
  // The file belongs to the laptop but the stamp names the desktop. A file speaks for its own
  // device alone, so the removal of s9 is not taken.
  EXPECT_TRUE(decodeSyncFile(impostor).changes.empty());

  // An empty file, the first bytes of a ZIP archive, another format's name, and a version written
  // as text where a number is expected.
  for (const char* foreign :
       {"", "PK\x03\x04", "{\"format\":\"other\",\"version\":1}\n",
        "{\"format\":\"vimo-vimo-sync\",\"version\":\"1\",\"device\":\"x\"}\n"}) {
    EXPECT_EQ(decodeSyncFile(foreign).status, DecodedSyncFile::Status::foreign) << foreign;
  }
  // A higher version given as a number is told apart from a foreign file, and its lines are left
  // unread: "anything" leads to no change.
  const auto newer =
      decodeSyncFile("{\"format\":\"vimo-vimo-sync\",\"version\":2,\"device\":\"x\"}\nanything\n");
  EXPECT_EQ(newer.status, DecodedSyncFile::Status::newer);
  EXPECT_TRUE(newer.changes.empty());
}

}  // namespace
}  // namespace vimo
