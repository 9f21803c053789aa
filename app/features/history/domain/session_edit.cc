/*
 * Holds the rules for a session's span: whether a draft may be stored, which free span to propose,
 * and how active and idle time follow a change of length. It works only on its arguments, with the
 * present and the stored sessions handed in. sessionEnd serves all three, so a session without a
 * stored end is measured alike everywhere.
 */
#include "app/features/history/domain/session_edit.h"

#include <algorithm>

namespace vimo {

LocalDateTime sessionEnd(const WorkSession& session) {
  if (session.endedAt) return *session.endedAt;
  return session.startedAt + session.active + session.idle;
}

std::optional<EditRefusal> checkDraft(const SessionDraft& draft,
                                      std::optional<std::int64_t> editedId,
                                      const std::vector<WorkSession>& nearby,
                                      std::optional<LocalDateTime> openSince, LocalDateTime now) {
  // Instants, not wall-clock readings: on a daylight-saving day 02:30 may
  // come twice or never, and only the instants say which is first.
  if (draft.words) {
    if (const auto problem = wordsProblem(*draft.words))
      return EditRefusal{EditProblem::words, {}, problem};
  }
  if (!(draft.start < draft.end)) return EditRefusal{EditProblem::endNotAfterStart, {}};
  if (now < draft.end) return EditRefusal{EditProblem::endsInFuture, {}};
  for (const auto& other : nearby) {
    if (editedId && other.id == editedId) continue;
    // Strict on both sides, so spans that only touch do not clash.
    if (draft.start < sessionEnd(other) && other.startedAt < draft.end) {
      return EditRefusal{EditProblem::overlapsStored, other};
    }
  }
  // An open session has no end yet, so any draft that ends after its start overlaps it.
  if (openSince && *openSince < draft.end) return EditRefusal{EditProblem::overlapsOpen, {}};
  return std::nullopt;
}

// Walks the busy spans backwards and tries the gap after each. From 8:00 to 18:00 with 9:00-12:00
// and 13:00-17:30 taken and one hour wanted, 17:30-18:00 is too short and 12:00-13:00 is returned.
ProposedSpan proposeFreeSpan(const std::vector<WorkSession>& stored, LocalDateTime from,
                             LocalDateTime end, Duration length) {
  // The stored spans that reach into [from, end), latest end first.
  std::vector<ProposedSpan> busy;
  for (const auto& session : stored) {
    const auto sessionStop = sessionEnd(session);
    if (session.startedAt < end && from < sessionStop)
      busy.push_back({session.startedAt, sessionStop});
  }
  std::sort(busy.begin(), busy.end(),
            [](const ProposedSpan& a, const ProposedSpan& b) { return a.end > b.end; });
  std::optional<ProposedSpan> longest;
  auto gapEnd = end;
  auto consider = [&](LocalDateTime gapStart) -> std::optional<ProposedSpan> {
    if (!(gapStart < gapEnd)) return std::nullopt;
    if (gapEnd - gapStart >= length) return ProposedSpan{gapEnd - length, gapEnd};
    // Strictly longer, so of equal gaps the later one, met first, stays.
    if (!longest || gapEnd - gapStart > longest->end - longest->start)
      longest = ProposedSpan{gapStart, gapEnd};
    return std::nullopt;
  };
  for (const auto& span : busy) {
    if (auto found = consider(std::max(span.end, from))) return *found;
    // min, because a span with an earlier end may start later: after 10:00-17:00, a span
    // 14:00-16:00 must not move gapEnd back up to 14:00.
    gapEnd = std::min(gapEnd, span.start);
  }
  if (auto found = consider(from)) return *found;
  if (longest) return *longest;
  return {end - length, end};
}

WorkSession applyDraft(const std::optional<WorkSession>& original, const SessionDraft& draft) {
  WorkSession session;
  if (original) session = *original;
  const auto span = draft.end - draft.start;
  session.startedAt = draft.start;
  session.endedAt = draft.end;
  session.projectId = draft.projectId;
  // A task is kept only together with a project.
  session.taskId = draft.projectId ? draft.taskId : std::nullopt;
  if (draft.words) session.words = *draft.words;
  if (!original) {
    session.active = span;
    session.idle = Duration(0);
    return session;
  }
  const auto oldSpan = sessionEnd(*original) - original->startedAt;
  if (span >= oldSpan) {
    session.active += span - oldSpan;
    return session;
  }
  // From 60 minutes with 40 active and 10 idle down to 30, the cut is 30: 10 come from the
  // uncounted part and 20 from active, leaving 20 active and 10 idle.
  auto cut = oldSpan - span;
  const auto take = [&cut](Duration& from) {
    // The uncounted part is negative when active and idle exceed the span; max makes it give
    // nothing and keeps the bounds of clamp in order.
    const auto taken = std::clamp(cut, Duration(0), std::max(from, Duration(0)));
    from -= taken;
    cut -= taken;
  };
  auto uncounted = oldSpan - original->active - original->idle;
  take(uncounted);
  take(session.active);
  take(session.idle);
  return session;
}

}  // namespace vimo
