/*
 * Builds the report dialog, keeps its preview in step with the controls and saves the report.
 * showReportDialog() fills a ReportForm, connects the signals and starts the first refresh(); a
 * later change starts another, which reads the controls through options(), awaits the controller's
 * preview and draws it with showTable(). The confirm button starts save() and leaves the dialog
 * open, while other responses end it. The coroutines hold a bare pointer to the form, so after
 * each co_await they must test the shared `alive` flag before touching it.
 */
#include "app/features/reports/presentation/report_dialog.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/core/async/fire_and_forget.h"
#include "app/core/components/dialog_form.h"
#include "app/core/platform/open_folder.h"
#include "app/features/reports/domain/iso_day.h"
#include "app/features/time_tracking/domain/session_words.h"

namespace vimo {
namespace {

// The position here is the row in the period box, so the order must match the names appended in
// showReportDialog(). The custom period has no entry: it is the row after these.
constexpr std::array kPresets{ReportPreset::thisWeek, ReportPreset::lastWeek,
                              ReportPreset::thisMonth, ReportPreset::lastMonth,
                              ReportPreset::thisYear};
// Read by row in options(), while showReportDialog() selects the row by casting the stored
// enumerator. Labels, this list and the enum's values must therefore share one order; the same
// holds for the directions, units and formats below.
constexpr std::array kGroupings{ReportGrouping::projectTask, ReportGrouping::projectDay,
                                ReportGrouping::dayProject};
// 0 means no rounding and must stay first: refresh() treats row 0 as rounding switched off, and an
// unknown stored step falls back to it.
constexpr std::array kSteps{0, 1, 5, 6, 10, 15, 30, 60};
constexpr std::array kDirections{RoundingDirection::up, RoundingDirection::nearest,
                                 RoundingDirection::down};
constexpr std::array kUnits{RoundingGranularity::session, RoundingGranularity::dayAndTarget,
                            RoundingGranularity::target};
constexpr std::array kFormats{ReportFormat::pdf, ReportFormat::html, ReportFormat::csv,
                              ReportFormat::ics};

// A button whose popover lists check buttons, any of them chosen (the
// projects, the tags), saying what is chosen: all of them, the one, or how
// many.
struct ChoiceList {
  Gtk::MenuButton button;
  Gtk::Popover popover;
  Gtk::Box list{Gtk::ORIENTATION_VERTICAL, 2};
  // In the order added. The form's projectIds and tags run parallel to these, so an index means
  // the same choice in both.
  std::vector<std::unique_ptr<Gtk::CheckButton>> checks;

  // The state is set before the signal is connected, so a choice that starts checked does not call
  // `toggled`.
  void add(const std::string& label, bool active, std::function<void()> toggled) {
    auto check = std::make_unique<Gtk::CheckButton>(label);
    check->set_active(active);
    check->signal_toggled().connect(std::move(toggled));
    list.pack_start(*check, false, false);
    checks.push_back(std::move(check));
  }
  // Once every choice is added.
  void finish(const std::string& all, const std::string& name) {
    list.set_margin_start(8);
    list.set_margin_end(8);
    list.set_margin_top(8);
    list.set_margin_bottom(8);
    popover.add(list);
    list.show_all();
    button.set_popover(popover);
    // With nothing to choose from, the button is greyed out but still carries the label for all.
    button.set_sensitive(!checks.empty());
    show(all, name);
  }
  // `i` is not checked and must be below the number of choices added.
  [[nodiscard]] bool chosen(std::size_t i) const { return checks[i]->get_active(); }
  // Nothing checked reads as `all`, one as its own label, and three as the name followed by "(3)".
  // Checking every box also gives the count, not `all`.
  void show(const std::string& all, const std::string& name) {
    std::vector<std::string> labels;
    for (const auto& check : checks) {
      if (check->get_active()) labels.emplace_back(check->get_label());
    }
    if (labels.empty()) {
      button.set_label(all);
    } else if (labels.size() == 1) {
      button.set_label(labels.front());
    } else {
      button.set_label(name + " (" + std::to_string(labels.size()) + ")");
    }
  }
};

// The widgets of one dialog, owned by it and deleted with it.
struct ReportForm {
  Gtk::Dialog dialog;
  Gtk::Grid grid;
  Gtk::Label periodLabel, projectsLabel, tagsLabel, groupLabel, roundingLabel, formatLabel;
  Gtk::ComboBoxText period;
  Gtk::Box dates{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Label fromLabel, toLabel;
  Gtk::Entry from, to;
  ChoiceList projects;
  // The id at position i belongs to check button i of `projects`.
  std::vector<std::int64_t> projectIds;
  ChoiceList tagChoice;
  // The bare tags, without the "#" that their check buttons show; parallel to `tagChoice`.
  std::vector<std::string> tags;
  Gtk::ComboBoxText grouping, step, direction, unit, format;
  Gtk::Box roundingRow{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Grid preview;
  Gtk::Label previewNote, problem;
  // Shown once a report is saved: its folder in the file manager.
  Gtk::Button openFolder;
  // Empty until a report has been saved; the folder button does nothing while it is.
  std::string savedFolder;
  // Fixed when the dialog opens, so the presets keep meaning the same days if midnight passes
  // meanwhile.
  LocalDateTime today;
  std::shared_ptr<ReportController> controller;
  // A copy: a language switch may replace the screen's texts while the dialog is open.
  const AppLocalizations texts;
  // Raised by each refresh(). A preview that comes back with an older number has been overtaken
  // and is dropped.
  int serial = 0;
  // True while a save is under way. The dialog stays usable then, so a second press of the button
  // must be ignored.
  bool saving = false;

  ReportForm(const AppLocalizations& t, std::shared_ptr<ReportController> c, LocalDateTime now)
      : dialog(t.reportTitle(), true), today(now), controller(std::move(c)), texts(t) {}

  // The presets take rows 0 to 4, so row 5, "between two dates", equals their count.
  [[nodiscard]] bool customPeriod() const {
    return period.get_active_row_number() == static_cast<int>(kPresets.size());
  }

  // Reads the controls as they stand. Empty only when the custom period has a date that cannot be
  // read or ends before it starts; two equal dates are a period of one day.
  [[nodiscard]] std::optional<ReportOptions> options() const {
    ReportOptions chosen;
    if (customPeriod()) {
      const auto first = parseIsoDay(from.get_text());
      const auto last = parseIsoDay(to.get_text());
      if (!first || !last || *last < *first) return std::nullopt;
      chosen.period = ReportPeriod::days(*first, *last);
    } else {
      // The row number is -1 when nothing is selected; max() turns that into the first preset
      // instead of an index out of range.
      chosen.period = presetPeriod(
          kPresets.at(static_cast<std::size_t>(std::max(0, period.get_active_row_number()))),
          today);
    }
    // With no box checked the set stays empty, the state in which the button says "all projects".
    // Tags work the same way.
    for (std::size_t i = 0; i < projectIds.size(); ++i) {
      if (projects.chosen(i)) chosen.projectIds.insert(projectIds[i]);
    }
    for (std::size_t i = 0; i < tags.size(); ++i) {
      if (tagChoice.chosen(i)) chosen.tags.push_back(tags[i]);
    }
    // This box and the three below need a selected row: -1 cast to size_t is a huge index, and
    // at() would throw. showReportDialog() selects the rows before the first refresh.
    chosen.grouping = kGroupings.at(static_cast<std::size_t>(grouping.get_active_row_number()));
    chosen.rounding.stepMinutes = kSteps.at(static_cast<std::size_t>(step.get_active_row_number()));
    chosen.rounding.direction =
        kDirections.at(static_cast<std::size_t>(direction.get_active_row_number()));
    chosen.rounding.granularity = kUnits.at(static_cast<std::size_t>(unit.get_active_row_number()));
    return chosen;
  }

  // Kept apart from options() because the preview does not depend on it. It needs a selected row
  // too.
  [[nodiscard]] ReportFormat chosenFormat() const {
    return kFormats.at(static_cast<std::size_t>(format.get_active_row_number()));
  }

  void showProjectsChoice() { projects.show(texts.allProjects(), texts.projectsLabel()); }
  void showTagsChoice() { tagChoice.show(texts.allTags(), texts.tagsLabel()); }

  // Redraws the preview from nothing. get_children() returns a list of its own, so removing cells
  // while walking it is fine. An empty table leaves the grid cleared with just the note above it.
  void showTable(const ReportTable& table) {
    // The cells are managed: removed from the grid, they are gone.
    for (auto* child : preview.get_children()) preview.remove(*child);
    previewNote.set_text(table.emptyNote.empty() ? table.period : table.emptyNote);
    if (table.sections.empty()) return;
    int row = 0;
    enum class Kind { header, line, total };
    // Puts a label in the current `row`, which it reads by reference, so the loops below must
    // advance it after each line. The first column takes the spare width and is shortened when too
    // long; figures are aligned right and never shortened.
    auto cell = [&](const std::string& text, int column, Kind kind) {
      auto* label = Gtk::make_managed<Gtk::Label>(text);
      label->set_xalign(column == 0 ? 0.0F : 1.0F);
      label->set_ellipsize(column == 0 ? Pango::ELLIPSIZE_END : Pango::ELLIPSIZE_NONE);
      if (column == 0) label->set_hexpand(true);
      label->get_style_context()->add_class(kind == Kind::header ? "label-small"
                                            : kind == Kind::line ? "body-medium"
                                                                 : "label-large");
      label->get_style_context()->add_class("tabular");
      preview.attach(*label, column, row);
    };
    // A copy, because the first cell is replaced by the group's heading. The header must have at
    // least one cell.
    ReportTable::Row header = table.header;
    header[0] = table.groupHeader;
    for (std::size_t i = 0; i < header.size(); ++i) {
      cell(header[i], static_cast<int>(i), Kind::header);
    }
    ++row;
    for (const auto& section : table.sections) {
      // The preview shows each section's totals, not its single lines. When a section has several
      // total rows, the title stands on the first and the others start blank; the first cell of
      // these rows is not used.
      for (std::size_t r = 0; r < section.total.size(); ++r) {
        for (std::size_t i = 0; i < section.total[r].size(); ++i) {
          cell(i == 0 ? (r == 0 ? section.title : "") : section.total[r][i], static_cast<int>(i),
               Kind::line);
        }
        ++row;
      }
    }
    // Unlike the section rows, these bring their own text for the first column.
    for (const auto& total : table.total) {
      for (std::size_t i = 0; i < total.size(); ++i) {
        cell(total[i], static_cast<int>(i), Kind::total);
      }
      ++row;
    }
    // The dialog is already on screen by now, and new labels are hidden until they are shown.
    preview.show_all();
  }
};

// lifetime: `form` is deleted only by the dialog's response, after which
// `serial` no longer matches; the coroutine checks before touching it.
async::Task<void> refresh(ReportForm* form, std::shared_ptr<bool> alive) {
  // Taken before anything else, so that this call overtakes the earlier ones even if it stops at a
  // bad date. With two quick changes numbered 2 and 3, the answer to 2 finds serial at 3 and is
  // dropped.
  const int serial = ++form->serial;
  form->dates.set_visible(form->customPeriod());
  // On row 0 there is no rounding, so its unit and direction would have no effect.
  form->unit.set_sensitive(form->step.get_active_row_number() > 0);
  form->direction.set_sensitive(form->step.get_active_row_number() > 0);
  const auto options = form->options();
  if (!options) {
    // The same message serves for a date that cannot be read. The preview drawn last stays in
    // place.
    form->problem.set_text(form->texts.periodEndsBeforeItStarts());
    co_return;
  }
  form->problem.set_text("");
  // Once a setting changes, the saved file no longer matches what the dialog shows, so its folder
  // button goes away.
  form->openFolder.hide();
  try {
    const auto table = co_await form->controller->preview(*options, form->texts);
    // `alive` must be tested first: when it is false the form may already be deleted, and reading
    // its serial would touch freed memory.
    if (!*alive || serial != form->serial) co_return;
    form->showTable(table);
  } catch (const std::exception& e) {
    // The failure also arrives after a suspension, so the same test is needed here.
    if (!*alive || serial != form->serial) co_return;
    form->problem.set_text(form->texts.cannotReadData(e.what()));
  }
}

// lifetime: as refresh().
async::Task<void> save(ReportForm* form, std::shared_ptr<bool> alive) {
  // Read before the suspension, so the report follows the controls as they were when the button
  // was pressed. When there are no valid options it ends silently, as refresh() has already shown
  // the problem.
  const auto options = form->options();
  if (!options || form->saving) co_return;
  form->saving = true;
  const auto outcome = co_await form->controller->save(*options, form->chosenFormat(), form->texts);
  if (!*alive) co_return;
  // Cleared for all three outcomes, so that the person can try again after a cancel or a failure.
  form->saving = false;
  switch (outcome.kind) {
    case ReportController::SaveOutcome::Kind::saved:
      // Done for a saved report alone; a cancelled or failed one leaves the remembered choices as
      // they were.
      form->controller->remember({options->grouping, options->rounding, form->chosenFormat()});
      // Saved: leaving the dialog no longer cancels anything.
      if (auto* cancel = form->dialog.get_widget_for_response(Gtk::RESPONSE_CANCEL))
        dynamic_cast<Gtk::Button&>(*cancel).set_label(form->texts.close());
      // One label serves success and failure, so the error style of an earlier failure has to be
      // taken off.
      form->problem.get_style_context()->remove_class("error-line");
      form->problem.set_text(form->texts.reportSaved(outcome.detail));
      // Made absolute first, because the parent of a bare file name such as "report.pdf" would be
      // an empty path.
      form->savedFolder = std::filesystem::absolute(outcome.detail).parent_path().string();
      form->openFolder.show();
      break;
    case ReportController::SaveOutcome::Kind::failed:
      form->problem.get_style_context()->add_class("error-line");
      form->problem.set_text(form->texts.reportNotWritten(outcome.detail));
      break;
    // The dialog is left as it was, including any message already in it.
    case ReportController::SaveOutcome::Kind::cancelled:
      break;
  }
}

}  // namespace

// Completes when the dialog is closed, not when a report is saved: several can be saved in one
// visit. The controls get their first values before their signals are connected, so filling them
// in starts no previews.
async::Task<void> showReportDialog(Gtk::Window* parent, AppLocalizations texts,
                                   std::vector<Project> projects, LocalDateTime today,
                                   std::shared_ptr<ReportController> controller,
                                   std::function<void(const std::string&)> openFolder,
                                   std::vector<std::string> tags, ReportNarrowing narrowedTo) {
  async::TaskCompletionSource<void> done;
  // Owned by the response handler, which deletes it once the dialog is done.
  auto* form = new ReportForm(texts, std::move(controller), today);
  // Allocated apart from the form because it has to outlive it: a coroutine resumed after the
  // form's deletion still reads the flag through its own shared pointer.
  auto alive = std::make_shared<bool>(true);
  auto& dialog = form->dialog;
  if (parent != nullptr) dialog.set_transient_for(*parent);
  dialog.get_style_context()->add_class("report-dialog");
  // Wide enough for a project's name beside five figures.
  dialog.set_default_size(560, -1);

  auto& grid = form->grid;
  layOutFormGrid(grid, 10);
  labelField(form->periodLabel, texts.period(), form->period);
  labelField(form->projectsLabel, texts.projectsLabel(), form->projects.button);
  labelField(form->tagsLabel, texts.tagsLabel(), form->tagChoice.button);
  labelField(form->groupLabel, texts.groupBy(), form->grouping);
  labelField(form->roundingLabel, texts.roundingLabel(), form->step);
  labelField(form->formatLabel, texts.formatLabel(), form->format);

  for (const auto& name : {texts.thisWeek(), texts.lastWeek(), texts.thisMonth(), texts.lastMonth(),
                           texts.thisYear(), texts.betweenTwoDates()}) {
    form->period.append(name);
  }
  // Row 2 is this month. The date fields below get the same month, so switching to the custom
  // period starts from the dates just shown.
  form->period.set_active(2);
  const auto month = presetPeriod(ReportPreset::thisMonth, today);
  form->fromLabel.set_text(texts.fromDate());
  form->toLabel.set_text(texts.toDate());
  form->from.set_text(isoDay(month.firstDay));
  form->to.set_text(isoDay(month.lastDay));
  for (auto* entry : {&form->from, &form->to}) {
    entry->set_placeholder_text(texts.dateHint());
    entry->set_width_chars(11);
  }
  form->from.get_accessible()->set_name(texts.fromDate());
  form->to.get_accessible()->set_name(texts.toDate());
  form->dates.pack_start(form->fromLabel, false, false);
  form->dates.pack_start(form->from, false, false);
  form->dates.pack_start(form->toLabel, false, false);
  form->dates.pack_start(form->to, false, false);
  // Keeps show_all() on the dialog from revealing the date row, whose visibility refresh()
  // decides. show_all() then passes over its children too, so they are shown one by one here.
  form->dates.set_no_show_all(true);
  form->fromLabel.show();
  form->from.show();
  form->toLabel.show();
  form->to.show();

  for (const auto& project : projects) {
    // A project without an id could not be asked for. Skipping it before either list grows keeps
    // the check buttons and projectIds parallel.
    if (!project.id) continue;
    form->projects.add(project.name, project.id == narrowedTo.projectId, [form, alive] {
      form->showProjectsChoice();
      async::startWithoutWaiting(refresh(form, alive), "report preview");
    });
    form->projectIds.push_back(*project.id);
  }
  form->projects.finish(texts.allProjects(), texts.projectsLabel());

  // Any of the tags chosen: the client's calls, whatever the project.
  for (const auto& tag : tags) {
    // The "#" belongs to the label only. The starting tag is matched with sameTag() and not by
    // plain comparison.
    form->tagChoice.add("#" + tag, narrowedTo.tag && sameTag(tag, *narrowedTo.tag), [form, alive] {
      form->showTagsChoice();
      async::startWithoutWaiting(refresh(form, alive), "report preview");
    });
  }
  // Moved only after the loop above has read the tags.
  form->tags = std::move(tags);
  form->tagChoice.finish(texts.allTags(), texts.tagsLabel());

  for (const auto& name :
       {texts.byProjectThenTask(), texts.byProjectThenDay(), texts.byDayThenProject()}) {
    form->grouping.append(name);
  }
  // As the last report was made.
  const auto last = form->controller->lastChoices();
  form->grouping.set_active(static_cast<int>(last.grouping));
  for (int minutes : kSteps) {
    form->step.append(minutes == 0 ? texts.noRounding() : texts.minutesValue(minutes));
  }
  // Found by value, since steps and rows differ: 15 minutes is row 5. A step that is not in the
  // list selects row 0, no rounding.
  const auto step = std::find(kSteps.begin(), kSteps.end(), last.rounding.stepMinutes);
  form->step.set_active(step == kSteps.end() ? 0 : static_cast<int>(step - kSteps.begin()));
  for (const auto& name : {texts.roundUp(), texts.roundNearest(), texts.roundDown()}) {
    form->direction.append(name);
  }
  form->direction.set_active(static_cast<int>(last.rounding.direction));
  for (const auto& name : {texts.perSession(), texts.perDayAndTask(), texts.perTaskTotal()}) {
    form->unit.append(name);
  }
  form->unit.set_active(static_cast<int>(last.rounding.granularity));
  form->step.get_accessible()->set_name(texts.roundingLabel());
  form->roundingRow.pack_start(form->step, false, false);
  form->roundingRow.pack_start(form->direction, false, false);
  form->roundingRow.pack_start(form->unit, false, false);
  // In the order of kFormats, from which chosenFormat() reads the row.
  for (const char* name : {"PDF", "HTML", "CSV", "iCalendar"}) form->format.append(name);
  form->format.set_active(static_cast<int>(last.format));

  grid.attach(form->periodLabel, 0, 0);
  grid.attach(form->period, 1, 0);
  // Has a grid row to itself, under the period, so it can be hidden without moving other controls
  // between rows.
  grid.attach(form->dates, 1, 1);
  grid.attach(form->projectsLabel, 0, 2);
  grid.attach(form->projects.button, 1, 2);
  grid.attach(form->tagsLabel, 0, 3);
  grid.attach(form->tagChoice.button, 1, 3);
  grid.attach(form->groupLabel, 0, 4);
  grid.attach(form->grouping, 1, 4);
  grid.attach(form->roundingLabel, 0, 5);
  grid.attach(form->roundingRow, 1, 5);
  grid.attach(form->formatLabel, 0, 6);
  grid.attach(form->format, 1, 6);
  form->previewNote.set_xalign(0);
  form->previewNote.get_style_context()->add_class("label-small");
  form->previewNote.set_margin_top(8);
  grid.attach(form->previewNote, 0, 7, 2, 1);
  form->preview.set_column_spacing(14);
  form->preview.set_row_spacing(4);
  grid.attach(form->preview, 0, 8, 2, 1);
  styleProblemLine(form->problem, 40);
  grid.attach(form->problem, 0, 9, 2, 1);
  form->openFolder.set_label(texts.openFolder());
  form->openFolder.set_halign(Gtk::ALIGN_START);
  // Stays hidden through show_all(); save() shows it once there is a folder to open.
  form->openFolder.set_no_show_all(true);
  // An `openFolder` passed in by the caller takes precedence; without one the platform's own
  // function is used.
  form->openFolder.signal_clicked().connect(
      [form, open = openFolder ? std::move(openFolder) : platform::openFolder] {
        if (!form->savedFolder.empty()) open(form->savedFolder);
      });
  grid.attach(form->openFolder, 0, 10, 2, 1);
  dialog.get_content_area()->pack_start(grid, true, true);
  addCancelAndConfirm(dialog, texts.cancel(), texts.saveReport());

  // The format box is left out because it changes the file and not the preview. Connecting comes
  // after the rows were selected, for otherwise each set_active() would start a refresh.
  for (auto* combo : {&form->period, &form->grouping, &form->step, &form->direction, &form->unit}) {
    combo->signal_changed().connect(
        [form, alive] { async::startWithoutWaiting(refresh(form, alive), "report preview"); });
  }
  // Fires on each edit, so a half-typed date can bring up the problem line until it is complete.
  for (auto* entry : {&form->from, &form->to}) {
    entry->signal_changed().connect(
        [form, alive] { async::startWithoutWaiting(refresh(form, alive), "report preview"); });
  }
  // Confirming returns early and keeps the dialog open while the save runs. Any other response,
  // closing the window included, clears `alive` first, so that a preview or save still under way
  // leaves the form alone when it resumes.
  dialog.signal_response().connect([form, alive, done](int response) mutable {
    if (response == Gtk::RESPONSE_OK) {
      async::startWithoutWaiting(save(form, alive), "report save");
      return;
    }
    *alive = false;
    form->dialog.hide();
    // Deleted from the loop, not inside its own signal.
    Glib::signal_idle().connect_once([form] { delete form; });
    // Lets the waiting showReportDialog() finish. The form is deleted separately, from the idle
    // handler.
    done.setValue();
  });
  dialog.show_all();
  // After show_all(), so that the first refresh has the last word on what is visible; it also
  // draws the first preview.
  async::startWithoutWaiting(refresh(form, alive), "report preview");
  // The form may be gone when this resumes, so nothing after it may use `form`, `dialog` or
  // `grid`.
  co_await done.task();
}

}  // namespace vimo
