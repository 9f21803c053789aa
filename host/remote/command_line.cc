/*
 * Turns a launch's arguments into one ParsedCommandLine without touching the bus, a window or the
 * file system. parseCommandLine first looks for --report, then walks the list once, and the read
 * helpers take an option together with its value and move the index past it. What they find is
 * gathered in optionals, so "not given" stays distinct from "given as empty". Which options go
 * together is checked only after the walk, so their order on the command line does not matter
 * there. Those checks build on one another: the earlier ones may fill in a command that the later
 * ones test.
 */
#include "host/remote/command_line.h"

#include <glib.h>

#include <optional>
#include <regex>

// The options and value forms here repeat what parseCommandLine and readSince accept, and the exit
// statuses repeat the kExit constants of the header, so a change to one needs the other. The text
// holds a "·" and has to be printed as UTF-8.
const char* const kCommandLineUsage =
    "Usage: vimo-vimo [COMMAND]\n"
    "\n"
    "A desktop time tracker with break reminders. Without a command it starts,\n"
    "or brings the running window to the front.\n"
    "\n"
    "Commands, carried out by the running instance:\n"
    "  --start [--project NAME [--task NAME]] [--since WHEN]\n"
    "                   start tracking (the program starts if it is not running);\n"
    "                   with a project, and a task of it, track those; with\n"
    "                   --since, as if started then: 20m, 1h30m ago or 09:40 today\n"
    "  --since WHEN     the running session started then (20m, 1h30m or 09:40):\n"
    "                   that time counts as work\n"
    "  --note TEXT, --tag NAME, --untag NAME\n"
    "                   what the running session is for: its note (\"\" clears it),\n"
    "                   a tag added or taken away (each may come again); with\n"
    "                   --start, for the session it starts\n"
    "  --stop           stop tracking and store the session\n"
    "  --toggle         start or stop, as the main button does\n"
    "  --away keep|leave\n"
    "                   count the last absence of the open session (or of the one\n"
    "                   just stopped) as work, or leave it out\n"
    "  --sync-folder PATH [--device-name NAME]\n"
    "                   sync through PATH, a folder that Syncthing or another tool\n"
    "                   keeps the same on each machine (\"\" turns sync off); the\n"
    "                   program starts if it is not running\n"
    "  --device-name NAME\n"
    "                   the name the other devices show this one as\n"
    "  --show           show the window\n"
    "  --quit           end the program\n"
    "  --report --from YYYY-MM-DD --to YYYY-MM-DD --format pdf|html|csv|ics\n"
    "           --output FILE [--project NAME]... [--tag NAME]...\n"
    "           [--round MINUTES:up|nearest|down:session|day|total]\n"
    "           [--group project-task|project-day|day-project]\n"
    "                   write a report of the period (ics: the sessions as calendar\n"
    "                   events); works without the program running\n"
    "  --status [--json]\n"
    "                   print \"stopped\", \"running HH:MM:SS\" or \"paused HH:MM:SS\",\n"
    "                   then \" · PROJECT\" and \" / TASK\"; never starts the program\n"
    "  -h, --help       show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 refused (the message says why), 2 wrong usage,\n"
    "3 not running (--status, --stop, --quit, --away).\n"
    "\n"
    "See vimo-vimo(1) for a status-bar example, the D-Bus interface, the files\n"
    "it keeps and the environment it reads.\n";

namespace {

using vimo::protocol::RemoteCommand;

// Knows just the commands that are complete in one word. --away, --since, the note and tag options
// and the sync options get their command in parseCommandLine, since it depends on a value or on
// what else was given.
std::optional<RemoteCommand> commandNamed(const std::string& argument) {
  if (argument == "--start") return RemoteCommand::start;
  if (argument == "--stop") return RemoteCommand::stop;
  if (argument == "--toggle") return RemoteCommand::toggle;
  if (argument == "--show") return RemoteCommand::show;
  if (argument == "--quit") return RemoteCommand::quit;
  return std::nullopt;
}

// Starts from a fresh result, so nothing read before the mistake reaches the caller along with the
// error.
ParsedCommandLine usageError(std::string message) {
  ParsedCommandLine parsed;
  parsed.kind = ParsedCommandLine::Kind::usageError;
  parsed.error = std::move(message);
  return parsed;
}

// "--project NAME" or "--project=NAME" at arguments[i], which then moves past
// the name. False for any other argument.
bool readName(const std::vector<std::string>& arguments, std::size_t& i, const std::string& option,
              std::optional<std::string>& name, std::string& error) {
  const std::string& argument = arguments[i];
  // The following argument is taken as it stands, even if it begins with dashes: "--project --x"
  // names a project "--x".
  if (argument == option) {
    if (i + 1 < arguments.size()) name = arguments[++i];
  } else if (argument.rfind(option + "=", 0) == 0) {
    // Everything after the first "=" is the name, so "--project=a=b" gives "a=b".
    name = argument.substr(option.size() + 1);
  } else {
    return false;
  }
  // Refuses "--project=" and "--project ''" alike. Since no empty name gets through,
  // parseCommandLine can later let "" stand for "no project".
  if (!name || name->empty()) {
    error = option + " needs a name";
  } else if (g_utf8_validate(name->data(), static_cast<gssize>(name->size()), nullptr) == FALSE) {
    // Names travel as D-Bus strings and are shown on screen: bytes that are
    // not text would be dropped along the way, after tracking had started.
    error = option + " needs a name in UTF-8 text";
  }
  // True says that the argument was this option, not that its name was good: the caller has to
  // look at `error` as well.
  return true;
}

// "--sync-folder PATH" or "--sync-folder=PATH" at arguments[i]; an empty
// path is an answer (sync off), a missing one is not.
bool readPath(const std::vector<std::string>& arguments, std::size_t& i, const std::string& option,
              std::optional<std::string>& path, std::string& error) {
  const std::string& argument = arguments[i];
  if (argument == option) {
    if (i + 1 < arguments.size()) {
      path = arguments[++i];
    } else {
      // The path stays unset here, unlike for an explicit "", which is stored as an empty string
      // and is valid.
      error = option + " needs a folder (\"\" turns sync off)";
    }
  } else if (argument.rfind(option + "=", 0) == 0) {
    path = argument.substr(option.size() + 1);
  } else {
    return false;
  }
  // The length is passed along, so an empty path is checked as zero bytes and passes.
  if (path && g_utf8_validate(path->data(), static_cast<gssize>(path->size()), nullptr) == FALSE)
    error = option + " needs a folder whose name is UTF-8 text";
  return true;
}

// "20m", "2h", "1h30m" ago, or "09:40" today.
std::optional<vimo::protocol::SinceWhen> readSince(const std::string& text) {
  using vimo::protocol::SinceWhen;
  // Both patterns must match the whole text, and their digit limits keep std::stoi and std::stoll
  // within range: at most 999 hours and 99999 minutes. They are static so that they are compiled
  // once.
  static const std::regex clock(R"((\d{1,2}):(\d{2}))");
  static const std::regex ago(R"((?:(\d{1,3})h)?(?:(\d{1,5})m)?)");
  std::smatch m;
  if (std::regex_match(text, m, clock)) {
    const int hour = std::stoi(m[1]);
    const int minute = std::stoi(m[2]);
    // The pattern lets two digits through whatever they are, so 24:00 and 09:75 are turned away
    // here.
    if (hour > 23 || minute > 59) return std::nullopt;
    // Seconds since midnight: 09:40 is 9 * 60 + 40 = 580 minutes, so 34800.
    return SinceWhen{SinceWhen::Kind::clockTime, (hour * 60 + minute) * 60};
  }
  // Both parts of the pattern are optional, so it would match an empty text too; that case is
  // ruled out first.
  if (text.empty() || !std::regex_match(text, m, ago)) return std::nullopt;
  const std::int64_t hours = m[1].matched ? std::stoll(m[1]) : 0;
  const std::int64_t minutes = m[2].matched ? std::stoll(m[2]) : 0;
  // "0m" and "0h0m" fit the pattern but name no time ago.
  if (hours == 0 && minutes == 0) return std::nullopt;
  // Seconds back from now: "1h30m" is 60 + 30 = 90 minutes, so 5400, the same as "90m".
  return SinceWhen{SinceWhen::Kind::ago, (hours * 60 + minutes) * 60};
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  std::optional<RemoteCommand> command;
  bool status = false;
  bool json = false;
  std::optional<std::string> project;
  std::optional<std::string> task;
  std::optional<std::string> syncFolder;
  std::optional<std::string> deviceName;
  std::optional<vimo::protocol::SinceWhen> since;
  std::optional<std::string> note;
  std::vector<std::string> tags;
  std::vector<std::string> untags;

  // A report's options are the application library's to read.
  for (const auto& argument : arguments) {
    // Looked for before anything else, because a report shares --project and --tag with the other
    // commands and has options the loop below would call unknown. It wins wherever it stands, even
    // after --help.
    if (argument == "--report") {
      parsed.kind = ParsedCommandLine::Kind::report;
      return parsed;
    }
  }

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Ends the walk at once: whatever follows --help is not checked, while a mistake before it has
    // already been returned as a usage error. --version and --gapplication-service work the same
    // way.
    if (argument == "--help" || argument == "-h") {
      parsed.kind = ParsedCommandLine::Kind::help;
      return parsed;
    }
    if (argument == "--version") {
      parsed.kind = ParsedCommandLine::Kind::version;
      return parsed;
    }
    if (argument == "--gapplication-service") {
      parsed.kind = ParsedCommandLine::Kind::service;
      return parsed;
    }
    if (const auto named = commandNamed(argument)) {
      // The same command twice is refused as well. --status is kept apart from `command` because
      // it is answered as a kind of its own and not as a request.
      if (command || status) return usageError("give one command at a time");
      command = named;
      continue;
    }
    if (argument == "--status") {
      if (command || status) return usageError("give one command at a time");
      status = true;
      continue;
    }
    if (argument == "--json") {
      // Only noted here, so that --json may come before --status; the pairing is checked after the
      // loop.
      json = true;
      continue;
    }
    if (argument == "--away" || argument.rfind("--away=", 0) == 0) {
      if (command || status) return usageError("give one command at a time");
      std::string answer;
      if (argument != "--away") {
        answer = argument.substr(std::string("--away=").size());
      } else if (i + 1 < arguments.size()) {
        answer = arguments[++i];
      }
      // A missing value leaves `answer` empty, which ends in the same usage error as a wrong word.
      if (answer == "keep") {
        command = RemoteCommand::awayKeep;
      } else if (answer == "leave") {
        command = RemoteCommand::awayLeave;
      } else {
        return usageError("--away needs keep or leave");
      }
      continue;
    }
    if (argument == "--since" || argument.rfind("--since=", 0) == 0) {
      std::string when;
      if (argument != "--since") {
        when = argument.substr(std::string("--since=").size());
      } else if (i + 1 < arguments.size()) {
        when = arguments[++i];
      }
      // With nothing after --since the text is empty, which readSince refuses. If the option comes
      // twice, the later time replaces the earlier.
      since = readSince(when);
      if (!since) return usageError("--since needs a time ago (20m, 1h30m) or of today (09:40)");
      continue;
    }
    std::string error;
    // A note may be "" (it clears the note); a tag, like a name, may not.
    if (readPath(arguments, i, "--note", note, error)) {
      // Tested before `error`, because readPath sets an error for bad UTF-8 too, and the message
      // further down is about a missing text. Both replace readPath's own wording, which speaks of
      // a folder.
      if (note &&
          g_utf8_validate(note->data(), static_cast<gssize>(note->size()), nullptr) == FALSE)
        return usageError("--note needs UTF-8 text");
      if (!error.empty()) return usageError("--note needs a text (\"\" clears it)");
      continue;
    }
    // Made anew for each argument, so a --tag with nothing after it cannot pick up the name of an
    // earlier one. A reader that does not recognise the argument leaves it unset for the next.
    std::optional<std::string> tag;
    if (readName(arguments, i, "--tag", tag, error)) {
      if (!error.empty()) return usageError(error);
      tags.push_back(*tag);
      continue;
    }
    if (readName(arguments, i, "--untag", tag, error)) {
      if (!error.empty()) return usageError(error);
      untags.push_back(*tag);
      continue;
    }
    // The chain stops at the first reader that knows the argument, so `i` moves for one option at
    // most.
    if (readPath(arguments, i, "--sync-folder", syncFolder, error) ||
        readName(arguments, i, "--device-name", deviceName, error) ||
        readName(arguments, i, "--project", project, error) ||
        readName(arguments, i, "--task", task, error)) {
      if (!error.empty()) return usageError(error);
      continue;
    }
    return usageError("unknown argument \"" + argument + "\"");
  }

  if (json && !status) return usageError("--json goes with --status");
  // An empty note counts as given, since the optional is set: --note "" alone becomes a request
  // that clears the note.
  const bool words = note || !tags.empty() || !untags.empty();
  if (words) {
    // Without --start, --since asks to move the running session's start, which is another command
    // than setting its words; one request carries one command, so the two are refused together.
    if (status || (command && command != RemoteCommand::start) || (!command && since))
      return usageError(
          "--note, --tag and --untag go with --start, or alone for the running session");
    // "--tag x" alone thus becomes a setWords request.
    if (!command) command = RemoteCommand::setWords;
  }
  if (since) {
    // Words given together with --since have passed the check above only if --start is there, so
    // `command` cannot be setWords here.
    if (status || (command && command != RemoteCommand::start))
      return usageError("--since goes with --start, or alone for the running session");
    if (!command) command = RemoteCommand::moveStart;
  }
  if (syncFolder || deviceName) {
    // --since and the words have put their own command into `command` by now, so this test also
    // refuses "--since 20m --device-name X". It has to stay below those two steps.
    if (command || status || project || task)
      return usageError("--sync-folder and --device-name go alone");
    parsed.kind = ParsedCommandLine::Kind::request;
    parsed.request.command = RemoteCommand::configureSync;
    // Handed over as optionals, so that "" (sync off) and "not given" stay different for whoever
    // carries out the request.
    parsed.request.syncFolder = std::move(syncFolder);
    parsed.request.deviceName = std::move(deviceName);
    return parsed;
  }
  // An empty optional differs from start too, so a project without a command, or with --status, is
  // refused here.
  if ((project || task) && command != RemoteCommand::start) {
    return usageError("--project and --task go with --start");
  }
  if (task && !project) return usageError("--task needs --project");
  if (status) {
    parsed.kind = ParsedCommandLine::Kind::status;
    parsed.json = json;
    return parsed;
  }
  // Nothing was asked for, so the kind is still launch, its default.
  if (!command) return parsed;
  parsed.kind = ParsedCommandLine::Kind::request;
  parsed.request.command = *command;
  // "" means "not given" from here on; readName let no empty name through.
  parsed.request.project = project.value_or("");
  parsed.request.task = task.value_or("");
  parsed.request.since = since;
  parsed.request.note = std::move(note);
  parsed.request.tags = std::move(tags);
  parsed.request.untags = std::move(untags);
  return parsed;
}
