#!/usr/bin/env bash
# Takes every screenshot the README shows, from the built program over the
# sample data, each read back from the X server (what a person sees):
# the main screen stopped and tracking, the projects board, statistics,
# settings and history (with a refused edit), the question on return from an
# absence, the report dialog and a report's page, in English and French, and the
# main and settings screens at 1.5 times the text size and in high contrast.
# Run from the repository root after a build:
#   bash scripts/with-test-desktop.sh bash tools/readme_screenshots.sh
set -euo pipefail
source tools/sample_app.sh
out=docs/screenshots
mkdir -p "$out"

# The window's buttons, at the 440x720 size the program opens with.
projects="281 36" settings="323 36" statistics="365 36" history="407 36"
back="33 36" main_button="220 475"

click() { xdotool mousemove --window "$window" $1 click 1; }
away() { xdotool mousemove --window "$window" 220 715; }
shot() { away; sleep "${2:-1}"; /usr/bin/python3 tools/window_shot.py "$window" "$out/$1.png"; }
# A dialog on its own, by its title.
dialog_shot() {
  local dialog=""
  for _ in $(seq 1 50); do
    dialog=$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -1 || true)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  sleep 0.5
  /usr/bin/python3 tools/window_shot.py "$dialog" "$out/$1.png"
  echo "$dialog"
}

for language in en fr; do
  SAMPLE_LANGUAGE=$language SAMPLE_GOAL_MIN=480 start_sample_app
  shot "main-$language-stopped"
  click "$main_button"
  shot "main-$language-running" 6.5
  click "$main_button"

  click "$settings"
  shot "settings-$language"
  click "$back"

  click "$history"
  sleep 0.5
  # The last weekday before today, with its sessions (the sample data skips
  # most weekends).
  case $(date +%u) in 1) back_days=3 ;; 7) back_days=2 ;; *) back_days=1 ;; esac
  for _ in $(seq 1 "$back_days"); do click "33 90"; sleep 0.3; done
  shot "history-$language"
  # The first session's menu, "Edit", and an end that runs into the next one.
  click "394 213"
  sleep 0.5
  xdotool key Down Return
  edit_title="Edit session"
  [ "$language" = fr ] && edit_title="Modifier la session"
  dialog_shot "history-edit-clash-$language" "$edit_title" >/dev/null
  xdotool key Tab Tab ctrl+a
  xdotool type "23:30"
  xdotool key Return
  dialog_shot "history-edit-clash-$language" "$edit_title" >/dev/null
  xdotool key Escape
  sleep 0.5
  click "$back"
  stop_sample_app
done

# Back after 75 s without input, at a 10 s idle threshold and a question
# from one minute away: no other input may reach the window meanwhile.
for language in en fr; do
  SAMPLE_LANGUAGE=$language \
    SAMPLE_SETTINGS=',"vimo.idle_threshold_sec":10,"vimo.away_question_after_sec":60' \
    start_sample_app
  click "$main_button"
  sleep 75
  away
  sleep 2
  /usr/bin/python3 tools/window_shot.py "$window" "$out/main-$language-away.png"
  stop_sample_app
done

start_sample_app
click "$projects"
sleep 1
click "349 186"  # play "Checkout page"
shot project-board 7.5
click "$back"
sleep 0.5
click "$statistics"
for view in day:83 week:220 month:357; do
  click "${view#*:} 96"
  shot "stats-${view%%:*}"
done
stop_sample_app

# Reports: an hourly rate set as a person sets it (the project's menu,
# "Rate…"), the dialog with 15-minute rounding, and the first page of the
# month's PDF from the command line.
for language in en fr; do
  SAMPLE_LANGUAGE=$language start_sample_app
  click "$projects"
  sleep 1
  click "394 110"  # "Client website"'s menu
  sleep 0.5
  xdotool key Down Down Return
  sleep 1
  xdotool type "92.50"
  xdotool key Return
  sleep 1
  click "$back"
  sleep 0.5
  click "$statistics"
  sleep 1
  # The report button, left of the project filter, whose width is the language's.
  if [ "$language" = fr ]; then click "260 36"; else click "288 36"; fi
  report_title="Report"
  [ "$language" = fr ] && report_title="Rapport"
  report=$(dialog_shot "report-dialog-$language" "$report_title")
  xdotool mousemove --window "$report" 130 163 click 1  # rounding: 15 min
  sleep 0.5
  xdotool key Down Down Down Down Down Down Return
  dialog_shot "report-dialog-$language" "$report_title" >/dev/null
  if [ "$language" = en ]; then
    env HOME="$work" XDG_DATA_HOME="$work/data" LANG=en_GB.UTF-8 build/bundle/vimo-vimo --report \
      --from "$(date +%Y-%m-01)" --to "$(date -d "$(date +%Y-%m-01) +1 month -1 day" +%Y-%m-%d)" \
      --round 15:up:session --format pdf --output "$work/report.pdf"
    pdftoppm -r 70 -png -singlefile "$work/report.pdf" "$out/report-pdf-en"
  fi
  stop_sample_app
done

for scale in 1.0 1.5; do
  SAMPLE_LANGUAGE=fr SAMPLE_ENV="GDK_DPI_SCALE=$scale" start_sample_app
  shot "text-scale-$scale-main-fr"
  click "$settings"
  shot "text-scale-$scale-settings-fr"
  stop_sample_app
done
SAMPLE_ENV="GTK_THEME=HighContrast" start_sample_app
shot high-contrast-main-en
stop_sample_app
ls -la "$out"
