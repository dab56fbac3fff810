#!/usr/bin/env bash
# Sends MIDI to QUAV's plug-in in Ardour 7 (Debian's package), headless on the dummy backend,
# and prints track 4's SEND SPACE as the saved session holds it. Under the default controller
# template controller 32 of channel 1 is that knob, and a bank select is controllers 0 and 32.
# Run by hand; it is not part of the test suite (tests/host/ProgramChangeHost.cpp covers the
# plug-in's side without a DAW). Needs: apt-get install ardour xvfb
#
#   bash scripts/ardour-midi-check.sh MODE [BUNDLE]
#
# MODE, after a lone controller 32 = 127 that puts the knob at 1:
#   one    nothing more (the knob reads 1: the MIDI reaches the plug-in)
#   bank   six bank selects (0 = 0, 32 = 0), each with a program change in the same write
#   pc     six program changes alone
#   split  six bank selects, each with its program change 0.2 s later
#   lone   a lone controller 32 = 0 (the knob reads 0)
# The MIDI goes from Ardour's virtual keyboard port into the track's input. Ardour runs with a
# configuration and a session of its own in a temporary folder. Exits 2 when it could not run.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-bank}"
bundle="$(realpath "${2:-$root/build/QUAV_artefacts/RelWithDebInfo/VST3/QUAV.vst3}")"
scanner=/usr/lib/ardour7/ardour-vst3-scanner
for tool in ardour7-lua xvfb-run; do
    command -v "$tool" > /dev/null || { echo "ardour-midi-check: $tool is missing (apt-get install ardour xvfb)" >&2; exit 2; }
done
[[ -d "$bundle" && -x "$scanner" ]] || { echo "ardour-midi-check: no bundle at $bundle, or no $scanner" >&2; exit 2; }

work="$(mktemp -d /tmp/quav-ardour-midi.XXXXXX)"
trap 'rm -rf "$work"' EXIT
# shellcheck source=scripts/ardour-home.sh
source "$root/scripts/ardour-home.sh"
make_ardour_home "$work/home" "$bundle"
LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f -q "$HOME/.vst3/QUAV.vst3" > "$work/scan.log" 2>&1 ||
    { echo "ardour-midi-check: the scanner refused the bundle: $(cat "$work/scan.log")" >&2; exit 2; }
# Ardour takes a plug-in from its scanner's index only when the index is newer than the bundle.
sleep 1
find "$HOME/.cache/ardour7/vst" -name '*.v3i' -exec touch {} +

{
    ardour_quav_track_lua "$work/session" midi-check
    cat << EOF
local t = tracks:front ()
local port = nil
local _, pl = Session:engine ():get_ports (ARDOUR.DataType ("midi"), ARDOUR.PortList ())
for p in pl[2]:iter () do
  local amp = p:to_asyncmidiport ()
  if not amp:isnil () and amp:sends_output () and amp:name ():find ("virtual") then port = amp end
end
assert (port, "no virtual keyboard port")
t:input ():disconnect_all (nil)
t:input ():connect (t:input ():nth (0), port:name (), nil)

local function send (...)
  local parser = ARDOUR.RawMidiParser ()
  for _, b in ipairs ({...}) do
    if parser:process_byte (b) then port:write (parser:midi_buffer (), parser:buffer_size (), 0) end
  end
end
local function settle () ARDOUR.LuaAPI.usleep (1500000) end

local mode = "$mode"
settle ()
send (0xB0, 32, 127)
settle ()
for i = 1, 6 do
  if mode == "bank" then send (0xB0, 0, 0, 0xB0, 32, 0, 0xC0, i % 4)
  elseif mode == "pc" then send (0xC0, i % 4)
  elseif mode == "split" then send (0xB0, 0, 0, 0xB0, 32, 0); ARDOUR.LuaAPI.usleep (200000); send (0xC0, i % 4)
  elseif mode == "lone" and i == 1 then send (0xB0, 32, 0)
  end
  if mode ~= "one" then settle () end
end
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("session saved")
EOF
} > "$work/send.lua"
# QUAV opens a display as it loads, even with no window: give it one of its own.
timeout 300 xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" ardour7-lua "$work/send.lua" > "$work/send.log" 2>&1 || true
grep -q "session saved" "$work/send.log" || { echo "ardour-midi-check: $(tail -n 5 "$work/send.log")" >&2; exit 2; }

# The plug-in's state in the session: its own XML after the wrapper's header.
python3 - "$work/session/midi-check.ardour" "$mode" << 'EOF'
import base64, re, sys
session = open(sys.argv[1]).read()
chunk = base64.b64decode(re.search(r"<chunk>([^<]*)</chunk>", session).group(1))
state = chunk[chunk.find(b"<?xml"):].decode("utf-8", "replace")
track4 = re.search(r'<TRACK index="3"[^>]*>', state).group(0)
# SEND SPACE is the 31st of a track's parameters, in the order of the track parameter table.
params = re.search(r'params="([^"]*)"', track4).group(1).split(",")
print(f"{sys.argv[2]}: track 4's SEND SPACE = {params[30]}")
EOF
