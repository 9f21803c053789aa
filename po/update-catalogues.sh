#!/usr/bin/env bash
# Extracts the interface texts into po/vimo-vimo.pot and merges them into
# every language's .po file. Run it after changing a text; the tests fail
# while the template and the code disagree.
set -euo pipefail
cd "$(dirname "$0")/.."
xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=tr --keyword=trc:1c,2 \
  --keyword=trn:1,2 --add-comments=TRANSLATORS: --package-name=vimo-vimo --sort-by-file \
  --no-location \
  -o po/vimo-vimo.pot app/core/l10n/app_localizations.cc 2>&1 |
  grep -v -e "non-ASCII" -e "encoding" -e "different from yours" -e "pure ASCII msgid" -e "^ \{20,\}" || true
sed -i "s/charset=CHARSET/charset=UTF-8/" po/vimo-vimo.pot
shopt -s nullglob
for po in po/*.po; do
  msgmerge --quiet --update --backup=none --no-location --no-fuzzy-matching "$po" po/vimo-vimo.pot
done
