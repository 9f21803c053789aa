# Sourced by the screenshot scripts: starts the built program over the sample
# data in a fresh home and waits for its 440x720 window. SAMPLE_LANGUAGE
# (en), SAMPLE_GOAL_MIN (no goal), SAMPLE_SETTINGS (more members of the
# settings file, each after a comma) and SAMPLE_ENV choose how it starts.
# Sets $work (the home), $pid and $window; `stop_sample_app` ends it.
start_sample_app() {
  work=$(mktemp -d)
  local folder=$work/data/app.vimovimo.VimoVimo
  mkdir -p "$folder"
  printf '{"vimo.first_run_done":true,"vimo.autostart_unconsented_revoked":true,"vimo.language":"%s","vimo.daily_goal_min":%s%s}' \
    "${SAMPLE_LANGUAGE:-en}" "${SAMPLE_GOAL_MIN:-0}" "${SAMPLE_SETTINGS:-}" >"$folder/settings.json"
  python3 tools/sample_data.py "$folder/vimovimo.sqlite"
  # SAMPLE_ENV: more of the environment, as "NAME=value" (text scale, theme).
  env HOME="$work" XDG_DATA_HOME="$work/data" NO_AT_BRIDGE=1 ${SAMPLE_ENV:-} build/bundle/vimo-vimo &
  pid=$!
  for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name '^Vimo-vimo$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && [ "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')" = "440x720" ] && break
    sleep 0.1
  done
  sleep 1
}

stop_sample_app() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
}
