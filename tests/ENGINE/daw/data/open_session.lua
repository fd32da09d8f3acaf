-- Opens a saved session and saves it again as the snapshot "reopened" (what the instrument
-- hands back after restoring the session's state), then renders the first four seconds of the
-- QUORBEL track, through its instrument, fader and main outputs (what the master bus sums),
-- with Ardour's offline bounce, and prints the rendered files ("rendered <path>", one per
-- channel). Arguments as make_session.lua's.
io.stdout:setvbuf ("no")
local folder, name = os.getenv ("QUORBEL_DAW_SESSION"), os.getenv ("QUORBEL_DAW_NAME")

AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:set_sample_rate (48000)
assert (load_session (folder, name), "cannot open the session")
Session:save_state ("reopened", false, false, false, false, false)
print ("saved reopened")

local track = Session:route_by_name ("Quorbel"):to_track ()
local region = track:bounce_range (0, 4 * 48000, ARDOUR.InterThreadInfo (), track:main_outs (), true, "render")
assert (not region:isnil (), "nothing rendered")
local audio = region:to_audioregion ()
for i = 0, audio:n_channels () - 1 do
  print ("rendered " .. audio:source (i):to_filesource ():path ())
end
close_session ()
