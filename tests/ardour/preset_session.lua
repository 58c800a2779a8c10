-- ardour7-lua preset_session.lua DIR NAME PRESET LATENCY DEPTH TIMING BOUND_MS
-- Opens the saved session, picks Lumbra's factory preset PRESET through Ardour's preset API, as its
-- preset menu does, waits (at most BOUND_MS) until Ardour holds its LATENCY and shows its Depth and
-- Timing (normalised), and saves the session: a session whose Lumbra holds other values than
-- those it comes with.
local dir, name, preset, latency, depth_value, timing_value, bound =
  arg[1], arg[2], arg[3], tonumber(arg[4]), tonumber(arg[5]), tonumber(arg[6]), tonumber(arg[7])
dofile(debug.getinfo(1, "S").source:match("@(.*/)") .. "common.lua")
assert(load_session(dir, name), "cannot open the session " .. dir)
local track, insert, plugin = lumbra()
local depth, timing = control(plugin, "Depth"), control(plugin, "Timing")
read_every_value(insert, plugin)
local record = plugin:preset_by_label(preset)
assert(record and record.valid, "Ardour finds no preset " .. preset)
plugin:load_preset(record)
local held, waited = wait_for(function()
  return insert:signal_latency() == latency
         and math.abs(insert_value(insert, depth) - depth_value) < 1e-6
         and math.abs(insert_value(insert, timing) - timing_value) < 1e-6
end, bound)
print("RESULT holds " .. (held and "yes" or "no") .. " latency=" .. insert:signal_latency()
      .. " waited=" .. math.floor(waited))
Session:save_state("", false, false, false, false, false)
close_session()
print("RESULT done")
