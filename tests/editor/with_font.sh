#!/usr/bin/env bash
# Runs a command with FAMILY as the desktop's default font: fontconfig's first choice for
# sans-serif, which Qt takes as the application's font where no desktop names one. Exits 77
# (skipped) when FAMILY is not installed.
# Usage: with_font.sh FAMILY COMMAND [ARG...]
set -euo pipefail
family=$1
shift

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The system's configuration with one file more, placed after the rule that makes sans-serif
# the family of a pattern without one (49-sansserif.conf) and before the lists of preferred
# families (60-latin.conf), so that FAMILY comes first for sans-serif only: named families,
# such as the editor's "Helvetica", resolve as before.
system=${FONTCONFIG_FILE:-/etc/fonts/fonts.conf}
mkdir "$work/conf.d"
for rule in "$(dirname "$system")"/conf.d/*.conf; do
    [ -e "$rule" ] && ln -s "$rule" "$work/conf.d/"
done
cat >"$work/conf.d/55-default-sans-serif.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="strong">
    <family>sans-serif</family>
    <prefer><family>$family</family></prefer>
  </alias>
</fontconfig>
CONF
sed "s|<include ignore_missing=\"yes\">conf.d</include>|<include ignore_missing=\"yes\">$work/conf.d</include>|" \
    "$system" >"$work/fonts.conf"
grep -q "$work/conf.d" "$work/fonts.conf" || { echo "$system includes no conf.d" >&2; exit 1; }
export FONTCONFIG_FILE="$work/fonts.conf"

chosen=$(fc-match -f '%{family[0]}' sans-serif)
if [ "$chosen" != "$family" ]; then
    echo "$family is not installed (sans-serif is $chosen)"
    exit 77
fi
echo "default font: $family"
"$@"
