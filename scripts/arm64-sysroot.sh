#!/usr/bin/env bash
# Unpacks the arm64 libraries that Orbelin builds and runs against into BUILD/sysroot, from
# Debian's arm64 packages, with an apt of its own (lists, cache and an empty package record
# under BUILD/apt): the machine's own packages and apt state stay as they are, which multiarch
# would not leave them. Done once; a second run with the same packages does nothing.
# Usage: arm64-sysroot.sh BUILD
set -euo pipefail
build=$1
arch=arm64
sysroot=$build/sysroot
apt_dir=$build/apt

# What the build asks for; apt adds what these need, as it would on an arm64 machine.
wanted=(
  libstdc++6 libicu-dev libsimdjson-dev libgtest-dev
  qt6-base-dev qt6-qpa-plugins libfontconfig-dev libfreetype-dev libx11-dev
)
# What of that is never used here, left out:
# - the C library's headers: the cross compiler's own stay in use, as a second copy in the
#   sysroot would come first on the include path, through the libraries' (/usr/include), and
#   mix with them;
# - the programs of the arm64 system (perl, python, dpkg, Qt's moc and the other host tools:
#   the machine's own amd64 tools run instead; qmake6 stays for the compiler's platform header
#   in its mkspecs) and what only they need;
# - Mesa's drivers, which Qt loads only to draw with OpenGL on a real screen;
# - fonts: they are the same on every processor, and the programs see the machine's own.
left_out=(
  libc6-dev libc-dev-bin linux-libc-dev libcrypt-dev libtirpc-dev libnsl-dev rpcsvc-proto
  perl perl-base perl-modules-5.36 libperl5.36 libgdbm6 libgdbm-compat4 libdb5.3
  python3 python3-minimal python3.11 python3.11-minimal libpython3-stdlib libpython3.11-stdlib
  libpython3.11-minimal media-types readline-common libreadline8 libncursesw6 libtinfo6
  dpkg tar sysvinit-utils debconf lsb-base pkg-config pkgconf pkgconf-bin libpkgconf3
  qt6-base-dev-tools qmake6-bin icu-devtools googletest
  libgl1-mesa-dri libllvm15 libz3-4 libsensors5 libsensors-config libelf1 libedit2
  fonts-dejavu-core fontconfig
)
signature="${wanted[*]} / ${left_out[*]}"
if [ -f "$sysroot/.complete" ] && [ "$(cat "$sysroot/.complete")" = "$signature" ]; then
  exit 0
fi

rm -rf "$sysroot"
mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/debs" "$sysroot/DEBIAN"
: >"$apt_dir/state/status"
# The machine's sources, read only; lists, cache and the installed-package record of its own.
apt_options=(
  -o "APT::Architecture=$arch" -o "APT::Architectures=$arch"
  -o "Dir::State=$apt_dir/state" -o "Dir::State::status=$apt_dir/state/status"
  -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root"
)
apt-get "${apt_options[@]}" update -q
# Against the empty record, what an install would bring is the whole closure.
mapfile -t packages < <(
  apt-get "${apt_options[@]}" -s install --no-install-recommends "${wanted[@]}" |
    awk '$1 == "Inst" { print $2 }' | grep -vxF -f <(printf '%s\n' "${left_out[@]}")
)
# The packages already downloaded stay (apt-get download skips them), others go.
mapfile -t debs < <(apt-get "${apt_options[@]}" --print-uris download "${packages[@]/%/:$arch}" |
  awk '{ print $2 }')
find "$apt_dir/debs" -name '*.deb' | { grep -vxF -f <(printf "$apt_dir/debs/%s\n" "${debs[@]}") || true; } |
  xargs -r rm -f
echo "Unpacking ${#debs[@]} arm64 packages into $sysroot"
(cd "$apt_dir/debs" && apt-get "${apt_options[@]}" download -q "${packages[@]/%/:$arch}")
# The libraries' symbols and shlibs files gathered in the sysroot's DEBIAN folder, where
# dpkg-shlibdeps looks for them for a library outside any installed package: the arm64
# package's Depends come from them.
control=$(mktemp -d)
trap 'rm -rf "$control"' EXIT
for deb in "${debs[@]/#/$apt_dir/debs/}"; do
  dpkg-deb -x "$deb" "$sysroot"
  rm -rf "${control:?}"/*
  dpkg-deb -e "$deb" "$control"
  for kind in symbols shlibs; do
    [ -f "$control/$kind" ] && cat "$control/$kind" >>"$sysroot/DEBIAN/$kind"
  done
done
# Absolute links (libm.so -> /lib/...) would point into the machine's own system.
find "$sysroot" -type l -lname '/*' | while read -r link; do
  ln -sfn "$sysroot$(readlink "$link")" "$link"
done
echo "$signature" >"$sysroot/.complete"
