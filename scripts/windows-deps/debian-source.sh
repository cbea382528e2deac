#!/usr/bin/env bash
# Fetches and unpacks source packages of the machine's Debian release, through an apt with a
# deb-src line, lists and cache of its own (the machine's sources and apt state stay as they
# are). Each package is unpacked as dpkg-source does it, Debian's patches applied, into
# DEST/PACKAGE. Usage: debian-source.sh DEST PACKAGE[=VERSION]...
set -euo pipefail
dest=$1
shift
apt_dir=$dest/apt
mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/etc"
touch "$apt_dir/state/status"
# shellcheck source=/dev/null
. /etc/os-release
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $VERSION_CODENAME main" \
  >"$apt_dir/etc/sources.list"
apt_options=(
  -o "Dir::State=$apt_dir/state" -o "Dir::State::status=$apt_dir/state/status"
  -o "Dir::Cache=$apt_dir/cache" -o "Dir::Etc::SourceList=$apt_dir/etc/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/etc/none" -o "APT::Sandbox::User=root"
)
apt-get "${apt_options[@]}" update -q >/dev/null
mkdir -p "$dest/download"
(cd "$dest/download" && apt-get "${apt_options[@]}" source --download-only -q "$@" >/dev/null)
for request in "$@"; do
  package=${request%%=*}
  rm -rf "${dest:?}/$package"
  dpkg-source --no-check -x "$dest/download/${package}"_*.dsc "$dest/$package" >/dev/null
done
rm -rf "${dest:?}/download" "$apt_dir"
