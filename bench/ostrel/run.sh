#!/usr/bin/env bash
# ostrel writing and reading a tree of 2,000 files in 20 directories, as ustar and as cpio (odc),
# beside GNU tar and GNU cpio doing the same: whole runs of the program driven by a script, and
# the cores alone (ostrel_bench). The extracted trees must equal the source. bench/ostrel/run.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
bench_setup ostrel_bench ostrel_bench "${1:-build}"
core=$exe
program=$build/bin/ostrel
[ -x "$program" ] || cmake --build "$build" --target ostrel -j8 >/dev/null
rounds=${ROUNDS:-15}

for d in $(seq -w 1 20); do
  mkdir -p "$work/src/d$d"
  for f in $(seq -w 1 100); do
    head -c $(( (10#$d * 7919 + 10#$f * 104729) % 16384 )) /dev/urandom > "$work/src/d$d/f$f.dat"
  done
done
find "$work/src" -exec touch -d '2020-01-02 03:04:05' {} +
(cd "$work/src" && find . -mindepth 1 | sort) > "$work/list"
mkdir -p "$work/windows" "$work/out"
export CORVANE_WINDIR=$work/windows CORVANE_TRANSCRIPT=/dev/null

# Scripts for the program: New + Write (Create) in the chosen format, and Read of all members.
write_script() { # FORMAT_RADIO ARCHIVE
  printf 'menu 57600\nfile %s\nmenu 32777\ndialog 107\nset 1001 %s\nradio %s\nclick 1\nclose\n' "$2" "$work/src" "$1"
}
read_script() {
  printf 'menu 32776\ndialog 102\nset 1001 %s\nclick 1\nclose\n' "$work/out"
}
write_script 1003 "$work/ours.tar" > "$work/write_tar.script"
write_script 1019 "$work/ours.cpio" > "$work/write_cpio.script"
read_script > "$work/read.script"

fresh_out() { rm -rf "$work/out"; mkdir "$work/out"; }
same_tree() { # what an extraction into out made must equal the source
  diff -r -q "$work/src" "$work/out" >/dev/null || { echo "$1: extracted tree differs" >&2; exit 1; }
}

ours_create_tar() { CORVANE_SCRIPT=$work/write_tar.script $RUN "$program"; }
ours_create_cpio() { CORVANE_SCRIPT=$work/write_cpio.script $RUN "$program"; }
ours_extract_tar() { CORVANE_SCRIPT=$work/read.script $RUN "$program" "$work/ours.tar"; }
ours_extract_cpio() { CORVANE_SCRIPT=$work/read.script $RUN "$program" "$work/ours.cpio"; }
core_create_tar() { $RUN "$core" create ustar "$work/src" "$work/core.tar"; }
core_create_cpio() { $RUN "$core" create cpio "$work/src" "$work/core.cpio"; }
core_extract_tar() { $RUN "$core" extract "$work/ours.tar" "$work/out"; }
core_extract_cpio() { $RUN "$core" extract "$work/ours.cpio" "$work/out"; }
peer_create_tar() { $RUN tar --format=ustar -cf "$work/peer.tar" -C "$work/src" .; }
peer_create_cpio() { $RUN cpio -o -H odc -D "$work/src" -F "$work/peer.cpio" < "$work/list"; }
peer_extract_tar() { $RUN tar -xf "$work/ours.tar" -C "$work/out"; }
peer_extract_cpio() { $RUN cpio -i -d -D "$work/out" -F "$work/ours.cpio"; }

RUN=
ours_create_tar; ours_create_cpio
core_create_tar; core_create_cpio
cmp -s "$work/ours.tar" "$work/core.tar" || { echo "core and program write different ustar archives" >&2; exit 1; }
cmp -s "$work/ours.cpio" "$work/core.cpio" || { echo "core and program write different cpio archives" >&2; exit 1; }
for kind in tar cpio; do
  fresh_out; "ours_extract_$kind"; same_tree "ostrel read $kind"
  fresh_out; "core_extract_$kind"; same_tree "core read $kind"
  fresh_out; "peer_extract_$kind" 2>/dev/null; same_tree "peer read of our $kind"
done
cd "$work"

bench_compare "ustar create 2000 files (whole run)" "$rounds" ours_create_tar peer_create_tar
bench_compare "ustar extract 2000 files (whole run)" "$rounds" ours_extract_tar peer_extract_tar fresh_out
bench_compare "cpio odc create 2000 files (whole run)" "$rounds" ours_create_cpio peer_create_cpio
bench_compare "cpio odc extract 2000 files (whole run)" "$rounds" ours_extract_cpio peer_extract_cpio fresh_out
bench_compare "ustar create 2000 files (core)" "$rounds" core_create_tar peer_create_tar
bench_compare "ustar extract 2000 files (core)" "$rounds" core_extract_tar peer_extract_tar fresh_out
bench_compare "cpio odc create 2000 files (core)" "$rounds" core_create_cpio peer_create_cpio
bench_compare "cpio odc extract 2000 files (core)" "$rounds" core_extract_cpio peer_extract_cpio fresh_out
