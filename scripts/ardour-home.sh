# Sourced by the Ardour checks. make_ardour_home DIR BUNDLE makes DIR the HOME of a private
# Ardour (exported): its configuration (first-run wizard done, the dummy backend allowed and
# started on its own, at 48 kHz with 1024-sample blocks) and BUNDLE where Ardour looks for VST3
# plug-ins. The user's own configuration is left alone.
make_ardour_home() {
    export HOME="$1"
    mkdir -p "$HOME/.config/ardour7" "$HOME/.vst3"
    touch "$HOME/.config/ardour7/.a7"
    cat > "$HOME/.config/ardour7/config" << 'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device="" sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
EOF
    ln -s "$2" "$HOME/.vst3/QUAV.vst3"
}

# ardour_quav_track_lua SESSION_DIR NAME prints the Lua for ardour7-lua that makes a session on
# the dummy backend with one MIDI track playing QUAV, the track in `tracks`.
ardour_quav_track_lua() {
    cat << LUA
AudioEngine:set_backend ("None (Dummy)", "", "")
assert (create_session ("$1", "$2", 48000), "no session")
local quav = ARDOUR.LuaAPI.new_plugin_info ("QUAV", ARDOUR.PluginType.VST3)
assert (not quav:isnil (), "Ardour does not know QUAV")
local tracks = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
                                       ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), true, quav, nil, nil, 1,
                                       "Beats", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
LUA
}
