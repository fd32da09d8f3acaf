-- Makes a 48 kHz session holding one MIDI track with the QUORBEL instrument and a region of
-- four notes (middle C, velocity 100, one beat long, two beats apart at 120 bpm), and saves it.
-- Arguments come from the environment: QUORBEL_DAW_SESSION (session folder, which must not
-- exist) and QUORBEL_DAW_NAME (session name).
io.stdout:setvbuf ("no")
local folder, name = os.getenv ("QUORBEL_DAW_SESSION"), os.getenv ("QUORBEL_DAW_NAME")

AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:set_sample_rate (48000)
assert (create_session (folder, name, 48000), "cannot create the session")

local instrument = ARDOUR.LuaAPI.new_plugin_info ("QUORBEL", ARDOUR.PluginType.VST3)
assert (not instrument:isnil (), "QUORBEL is not in the VST3 scan cache")

local midi = ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1)
local stereo = ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2)
local function only (list) local t; for x in list:iter () do t = x end; return t end
-- Strict I/O, as Ardour makes new tracks: the track keeps the instrument's main pair.
local track = only (Session:new_midi_track (midi, stereo, true, instrument, nil, nil, 1, "Quorbel",
                                           ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false))
assert (track, "no track")

-- A bounce of the track without its instrument gives an empty MIDI region; the notes go into it.
local region = track:bounce_range (0, 4 * 48000, ARDOUR.InterThreadInfo (), ARDOUR.LuaAPI.nil_proc (), false, "notes")
assert (not region:isnil (), "no MIDI region")
local model = region:to_midiregion ():midi_source (0):model ()
local edit = model:new_note_diff_command ("notes")
for i = 0, 3 do
  edit:add (ARDOUR.LuaAPI.new_noteptr (0, Temporal.Beats (2 * i, 0), Temporal.Beats (1, 0), 60, 100))
end
model:apply_command (Session, edit)
track:playlist ():add_region (region, Temporal.timepos_t (0), 1, false)

-- Values the instrument changes once it plays (its tempo-synced delay times follow the host's
-- tempo) reach Ardour from the instrument's message thread within a few tens of milliseconds;
-- a musician saves later than that.
ARDOUR.LuaAPI.usleep (500000)
Session:save_state ("", false, false, false, false, false)
print ("saved", folder, name)
close_session ()
