# Every text the sources write through translated("...") and every menu
# word of a menu_word(...) has its English text in po/en.po: xgettext
# gathers them into a template and msgcmp finds each in the PO file. Texts of tables, translated where they are written,
# are left to the English walks.
set -euo pipefail

root="${VOMP_SOURCE_DIR:?the source tree}"
work=$(mktemp -d "${TMPDIR:-/tmp}/vomp-po.XXXXXX")
trap 'rm -rf "$work"' EXIT

cd "$root"
mapfile -t sources < <(find game setup -name '*.cpp' -o -name '*.h' | sort)
xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=translated:1 --keyword=translated:1c,2 --keyword=menu_word:1c,3 \
    --output="$work/vomp.pot" "${sources[@]}"
if ! msgcmp po/en.po "$work/vomp.pot" 2>"$work/errors"; then
    grep -v 'this message is not used' "$work/errors" >&2
    echo "FAIL: po/en.po lacks the English of a text above" >&2
    exit 1
fi
echo "PASS: $(grep -c '^msgid ' "$work/vomp.pot") texts of translated() and menu_word() calls are in po/en.po"
