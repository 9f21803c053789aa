#include <cstdio>
#include <ctime>

#include "app/features/reports/data/report_writers.h"

namespace vimo {
namespace {

// RFC 5545 TEXT: backslash, semicolon and comma escaped, line breaks as \n.
std::string icsText(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' || c == ';' || c == ',') {
      out += '\\';
      out += c;
    } else if (c == '\r') {
      // A CR LF pair counts as one break: the LF is skipped, so "a", CR, LF, "b" gives a single
      // \n.
      out += "\\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      // Other control characters are not allowed in TEXT at all.
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// Content lines end in CRLF and are folded before 75 octets, never inside a
// UTF-8 sequence. A sequence is at most four bytes, so the cut steps back over
// at most three continuation bytes: a run of stray ones (bytes that are not
// UTF-8 at all) is cut where the limit falls, and every line makes progress.
void line(std::string& out, const std::string& content) {
  std::size_t start = 0;
  std::size_t limit = 75;
  while (content.size() - start > limit) {
    const std::size_t full = start + limit;
    std::size_t cut = full;
    while (cut > full - 3 && (static_cast<unsigned char>(content[cut]) & 0xC0) == 0x80) --cut;
    if ((static_cast<unsigned char>(content[cut]) & 0xC0) == 0x80) cut = full;
    out += content.substr(start, cut - start) + "\r\n ";
    start = cut;
    limit = 74;  // the leading space counts
  }
  out += content.substr(start) + "\r\n";
}

std::string utc(LocalDateTime when) {
  // Rounds down on both sides of 1970: -1 ms gives (-1 - 999) / 1000 = -1, where plain division
  // would give 0.
  const std::time_t seconds = static_cast<std::time_t>(
      when.millisecondsSinceEpoch() >= 0 ? when.millisecondsSinceEpoch() / 1000
                                         : (when.millisecondsSinceEpoch() - 999) / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

}  // namespace

std::string sessionsIcs(const ReportData& data, const ReportOptions& options,
                        const ReportLabels& labels,
                        const std::function<std::string(const WorkSession&)>& describe,
                        LocalDateTime stampedAt) {
  std::string out;
  line(out, "BEGIN:VCALENDAR");
  line(out, "VERSION:2.0");
  line(out, "PRODID:-//Vimo-vimo//Reports//EN");
  line(out, "CALSCALE:GREGORIAN");
  const auto stamp = utc(stampedAt);
  for (const auto& session : data.sessions) {
    if (session.startedAt < options.period.firstDay || session.startedAt >= options.period.end())
      continue;
    if (!options.projectIds.empty() &&
        (!session.projectId || !options.projectIds.contains(*session.projectId)))
      continue;
    std::string summary = labels.noProject;
    if (session.projectId) {
      const auto project = data.projectNames.find(*session.projectId);
      if (project != data.projectNames.end()) summary = project->second;
    }
    if (session.taskId) {
      const auto task = data.tasks.find(*session.taskId);
      if (task != data.tasks.end() && session.projectId &&
          task->second.projectId == *session.projectId)
        summary += " / " + task->second.name;
    }
    const auto end = session.endedAt.value_or(session.startedAt + session.active + session.idle);
    line(out, "BEGIN:VEVENT");
    // Stable across exports: the same session keeps its event in a calendar
    // that imports the file again.
    line(out, "UID:session-" + std::to_string(session.id.value_or(0)) + "-" +
                  std::to_string(session.startedAt.millisecondsSinceEpoch()) + "@vimo-vimo");
    line(out, "DTSTAMP:" + stamp);
    line(out, "DTSTART:" + utc(session.startedAt));
    line(out, "DTEND:" + utc(end));
    line(out, "SUMMARY:" + icsText(summary));
    // The note leads what the event says; the times follow.
    const auto described = describe(session);
    line(out, "DESCRIPTION:" + icsText(session.words.note.empty()
                                           ? described
                                           : session.words.note + "\n" + described));
    if (!session.words.tags.empty()) {
      std::string categories;
      for (const auto& tag : session.words.tags)
        categories += (categories.empty() ? "" : ",") + icsText(tag);
      line(out, "CATEGORIES:" + categories);
    }
    line(out, "TRANSP:TRANSPARENT");
    line(out, "END:VEVENT");
  }
  line(out, "END:VCALENDAR");
  return out;
}

}  // namespace vimo
