#!/usr/bin/env bash
# Fails when a catalogue is broken, lags behind the code's texts or leaves one
# untranslated: every .po must pass msgfmt's checks (formats, plural header),
# hold every text the code asks for, and translate each of them.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=tr --keyword=trc:1c,2 \
  --keyword=trn:1,2 --no-location -o "$tmp/code.pot" app/core/l10n/app_localizations.cc 2>/dev/null
sed -i "s/charset=CHARSET/charset=UTF-8/" "$tmp/code.pot"
status=0
for po in po/*.po; do
  msgfmt --check --output-file=/dev/null "$po" || status=1
  msgcmp "$po" "$tmp/code.pot" || { echo "$po lacks texts the code uses: run po/update-catalogues.sh"; status=1; }
  untranslated=$(msgattrib --only-fuzzy "$po"; msgattrib --untranslated "$po")
  if grep -q '^msgid "[^"]' <<<"$untranslated"; then
    echo "$po leaves texts untranslated or fuzzy:"; grep '^msgid "[^"]' <<<"$untranslated"; status=1
  fi
done
# The template must match the code too, so translators start from the truth.
msgcmp --use-untranslated po/vimo-vimo.pot "$tmp/code.pot" ||
  { echo "po/vimo-vimo.pot is out of date: run po/update-catalogues.sh"; status=1; }
[ "$status" = 0 ] && echo "catalogues: $(ls po/*.po | wc -l) language(s), all complete"
exit "$status"
