#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/core/time/local_date_time.h"
#include "app/features/time_tracking/domain/work_session.h"

namespace vimo {

// What the user set in the session dialog: the span and the target. A new
// session has no idle time; an edited one keeps its own.
struct SessionDraft {
  LocalDateTime start;
  LocalDateTime end;
  std::optional<std::int64_t> projectId;
  std::optional<std::int64_t> taskId;
  // The note and tags it is to have; none: as they were.
  std::optional<SessionWords> words{};
};

// Why a draft cannot be stored.
enum class EditProblem { endNotAfterStart, endsInFuture, overlapsStored, overlapsOpen, words };

struct EditRefusal {
  EditProblem problem;
  // The stored session it overlaps (overlapsStored only).
  std::optional<WorkSession> clash;
  // What is wrong with the note or tags (words only).
  std::optional<WordsProblem> wordsProblem{};

  friend bool operator==(const EditRefusal&, const EditRefusal&) = default;
};

// When a stored session ended: its end, or for a session stored without one,
// its start plus the time it counted.
LocalDateTime sessionEnd(const WorkSession& session);

// Checks a draft against the other stored sessions near it (the edited one,
// `editedId`, is skipped), the open session (`openSince`, absent when none)
// and the present. Spans are half-open: a session may start where another
// ends. Returns the first rule broken, or nothing.
std::optional<EditRefusal> checkDraft(const SessionDraft& draft,
                                      std::optional<std::int64_t> editedId,
                                      const std::vector<WorkSession>& nearby,
                                      std::optional<LocalDateTime> openSince, LocalDateTime now);

// The span the add-session dialog proposes: the latest `length` between
// `from` and `end` that no session in `stored` covers, so that saving the
// proposal as it stands is accepted. Where no free stretch is that long, the
// longest free one (the latest of equals); where nothing is free, the
// `length` before `end`, which the check will then explain.
struct ProposedSpan {
  LocalDateTime start;
  LocalDateTime end;
};
ProposedSpan proposeFreeSpan(const std::vector<WorkSession>& stored, LocalDateTime from,
                             LocalDateTime end, Duration length);

// The session as stored after the edit: the draft's span and target. Its
// active and idle time change only as much as its span does:
// - the same length (unchanged, or moved): active and idle as they were;
// - longer: the time added is active (the person says they worked longer);
// - shorter: the time cut goes first from the part of the span that counted
//   as neither (a wall clock set forward while tracking stores such rows),
//   then from active time, then from idle time.
// `original` is absent for a session added by hand: all of it active.
WorkSession applyDraft(const std::optional<WorkSession>& original, const SessionDraft& draft);

}  // namespace vimo
