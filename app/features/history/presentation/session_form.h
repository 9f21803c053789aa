#pragma once

#include <optional>
#include <string>

#include "app/core/time/local_date_time.h"
#include "app/features/history/domain/session_history_repository.h"

namespace vimo {

// The session dialog's fields as text: a date "2026-12-15" and a time "09:30".
std::string dateField(LocalDateTime when);
std::string timeField(LocalDateTime when);

// The local date and time the fields name, or nothing for text that is not a
// real date and time (a 31 February, 24:00, letters). A wall-clock time the
// clock skips when it moves forward is refused too: it never happened. A time
// the clock shows twice when it moves back is the one nearer to `near`.
std::optional<LocalDateTime> parseDateTime(const std::string& date, const std::string& time,
                                           std::optional<LocalDateTime> near = std::nullopt);

// The instant a pair of fields holds once the person is done with them: the
// one they were filled with, to the microsecond, while their text is as it
// was shown (the fields show minutes only, and on the night the clock moves
// back they name two instants); otherwise what the text says.
std::optional<LocalDateTime> fieldsInstant(const std::string& date, const std::string& time,
                                           LocalDateTime shown);

// "09:30 – 11:02", the way the history lists a session.
std::string spanText(LocalDateTime start, LocalDateTime end);

// "Écriture / Relecture", "Écriture", or empty.
std::string targetText(const HistoryEntry& entry);

}  // namespace vimo
