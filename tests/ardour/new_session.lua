-- ardour7-lua new_session.lua DIR NAME
-- Makes a 48 kHz session with one stereo track "T" whose first processor is Lumbra (as it comes:
-- its default values, M/S) and saves it. The region and the session's range are added to the
-- saved file afterwards (ardour_session.py): Ardour's Lua tools have no import.
local dir, name = arg[1], arg[2]
assert(create_session(dir, name, 48000), "cannot create the session " .. dir)
local track = Session:new_audio_track(2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
local proc = ARDOUR.LuaAPI.new_plugin(Session, "Lumbra", ARDOUR.PluginType.VST3, "")
assert(not proc:isnil(), "Ardour does not know the plug-in Lumbra (VST3)")
assert(track:add_processor_by_index(proc, 0, nil, true) == 0, "cannot insert Lumbra")
print("RESULT new-latency " .. proc:to_insert():signal_latency())
Session:save_state("", false, false, false, false, false)
close_session()
print("RESULT done")
