-- Opens a saved session, saves it again as the snapshot "reopened" (what the instrument hands
-- back after restoring the session's state), then renders its first four seconds from the
-- master bus as a 32-bit float WAV file "render.wav" in QUORBEL_DAW_EXPORT, with the export
-- preset QUORBEL_DAW_PRESET (its id). Other arguments as make_session.lua's.
io.stdout:setvbuf ("no")
local folder, name = os.getenv ("QUORBEL_DAW_SESSION"), os.getenv ("QUORBEL_DAW_NAME")

AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:set_sample_rate (48000)
assert (load_session (folder, name), "cannot open the session")
Session:save_state ("reopened", false, false, false, false, false)
print ("saved reopened")

local export = Session:simple_export ()
assert (export:set_preset (os.getenv ("QUORBEL_DAW_PRESET")), "no such export preset")
export:set_folder (os.getenv ("QUORBEL_DAW_EXPORT"))
export:set_name ("render")
export:set_range (0, 4 * 48000)
assert (export:check_outputs (), "the master bus has no outputs to export")
assert (export:run_export (), "the export failed")
print ("exported")
close_session ()
