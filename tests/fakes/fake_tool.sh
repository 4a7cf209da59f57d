#!/bin/sh
# A stand-in for one external tool. Installed (copied or linked) under the
# tool's name into a test's external/ folder, it
#  - appends its name and arguments as one line to $FAKE_LOG (default:
#    fake.log beside itself); an argument holding a blank or empty is written
#    in double quotes, so the line reads like the command line that ran it;
#  - picks a scenario by its subcommand: the first argument that does not
#    begin with "-" (or "default"); with a --device argument, files named
#    "<subcommand>@<device>" are preferred, so drives can answer apart;
#  - in $FAKE_SCENARIO (default: <name>.scenario beside itself) prints
#    <key>.out byte for byte, sleeps <key>.sleep seconds (then prints
#    <key>.after if present), and exits with the number in <key>.rc (0).
#    <key>.count, when present, is increased at each call and a file
#    <key>.out.<n> is printed instead of <key>.out when it exists, likewise
#    <key>.rc.<n> for the exit code;
#  - a device key is the device text with every "/" as "_"
#    ("drive-info@_dev_sr0.out" answers --device /dev/sr0);
#  - when the subcommand's key has no files, the first option word that has
#    them names the key ("-atip" answers from atip.out or atip@<device>.out);
#  - appends its working folder as one line to $FAKE_CWD_LOG (default:
#    fake.cwd beside itself);
#  - with <key>.saveinput present, saves its standard input to <key>.input
#    before anything else;
#  - with <key>.sh present, hands the call to that script instead (run by
#    /bin/sh with the tool's arguments; FAKE_SCENARIO, FAKE_KEY and
#    FAKE_SELF_DIR are set), so a scenario can write files, call a real tool
#    or keep state of its own;
#  - with <key>.writearg present (an argument number n, from 1), copies
#    <key>.write (nothing when missing) to the path in its n-th argument
#    before printing anything, so a tool can leave a file where it was told.
self_dir=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$0")
log=${FAKE_LOG:-$self_dir/fake.log}
cwdlog=${FAKE_CWD_LOG:-$self_dir/fake.cwd}
scenario=${FAKE_SCENARIO:-$self_dir/$name.scenario}

line=$name
sub=
device=
prev=
for a in "$@"; do
  case $a in
    ""|*" "*) line="$line \"$a\"" ;;
    *) line="$line $a" ;;
  esac
  if [ "$prev" = "--device" ] || [ "$prev" = "dev" ]; then device=$a; fi
  case $a in
    dev=*) device=${a#dev=} ;;
  esac
  if [ -z "$sub" ]; then
    case $a in -*) ;; *) [ "$prev" != "--device" ] && [ "$prev" != "--driver" ] && sub=$a ;; esac
  fi
  prev=$a
done
printf '%s\n' "$line" >> "$log"
pwd >> "$cwdlog"
[ -n "$sub" ] || sub=default
sub=$(basename "$sub")

has_key() {
  [ -e "$scenario/$1.out" ] || [ -e "$scenario/$1.rc" ] || [ -e "$scenario/$1.sleep" ] || [ -e "$scenario/$1.sh" ]
}
# The key for a name: <name>@<device> (as given, without its interface
# prefix, or with "/" as "_") when such files exist, else <name>.
key_for() {
  k=$1
  if [ -n "$device" ]; then
    dev=$(printf '%s' "$device" | sed 's/^[A-Za-z]*://; s/^LOCK://')
    flat=$(printf '%s' "$device" | tr '/' '_')
    for c in "$1@$device" "$1@$dev" "$1@$flat"; do
      if has_key "$c"; then k=$c; break; fi
    done
  fi
  printf '%s' "$k"
}
key=$(key_for "$sub")
# A call whose subcommand has no files may be named by an option word
# instead: "-atip" answers from atip.out (or atip@<device>.out).
if ! has_key "$key"; then
  for a in "$@"; do
    case $a in
      -*=*|--) ;;
      -*)
        k=$(key_for "${a#-}")
        k2=$(key_for "${a#--}")
        if has_key "$k"; then key=$k; break; fi
        if has_key "$k2"; then key=$k2; break; fi
        ;;
    esac
  done
fi

if [ -e "$scenario/$key.saveinput" ]; then cat > "$scenario/$key.input"; fi
if [ -e "$scenario/$key.sh" ]; then
  FAKE_SCENARIO=$scenario FAKE_KEY=$key FAKE_SELF_DIR=$self_dir
  export FAKE_SCENARIO FAKE_KEY FAKE_SELF_DIR
  exec /bin/sh "$scenario/$key.sh" "$@"
fi

if [ -e "$scenario/$key.writearg" ]; then
  n=$(cat "$scenario/$key.writearg")
  i=0
  for a in "$@"; do
    i=$((i + 1))
    if [ "$i" = "$n" ]; then
      if [ -e "$scenario/$key.write" ]; then cat "$scenario/$key.write" > "$a"; else : > "$a"; fi
    fi
  done
fi

out=$scenario/$key.out
rcfile=$scenario/$key.rc
if [ -e "$scenario/$key.count" ]; then
  n=$(cat "$scenario/$key.count")
  n=$((n + 1))
  printf '%s\n' "$n" > "$scenario/$key.count"
  [ -e "$scenario/$key.out.$n" ] && out=$scenario/$key.out.$n
  [ -e "$scenario/$key.rc.$n" ] && rcfile=$scenario/$key.rc.$n
fi
[ -e "$out" ] && cat "$out"
if [ -e "$scenario/$key.sleep" ]; then
  sleep "$(cat "$scenario/$key.sleep")"
  [ -e "$scenario/$key.after" ] && cat "$scenario/$key.after"
fi
rc=0
[ -e "$rcfile" ] && rc=$(cat "$rcfile")
exit "$rc"
