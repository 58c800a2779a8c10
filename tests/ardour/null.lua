-- ardour7-lua null.lua DIR NAME BOUND_MS TAKE...
-- Opens the saved session (track "T" with Lumbra and the input's region), switches Lumbra's own
-- power off (Active), adds track "C" playing a copy of the same region with its polarity
-- inverted on both channels, both into the master, and a block meter on the master
-- (master_meter.lua): what the master plays in real time, block by block, with Ardour's latency
-- compensation. Then plays each TAKE from the session's start, each "KIND:PRESET:AT:END":
--   guard:-:0:END      C's polarity is left as it is for this take (the master plays the input twice)
--   stopped:PRESET:0:END  PRESET picked with the transport stopped, then END seconds played
--   live:PRESET:AT:END    PRESET picked AT seconds into the take, the transport rolling, up to END s
-- Ch Mode is no parameter Ardour shows (it cannot be automated): Ardour switches it through
-- Lumbra's factory presets, "Default L-R" (L/R) and "Default" (M/S), which keep Active as it is.
-- Prints each block the meter saw ("RESULT block TAKE SAMPLE N SUM PEAK"), the transport sample at
-- which each preset was picked, and the latencies Ardour holds while the take plays.
local dir, name, bound = arg[1], arg[2], tonumber(arg[3])
dofile(debug.getinfo(1, "S").source:match("@(.*/)") .. "common.lua")
assert(load_session(dir, name), "cannot open the session " .. dir)
local track, insert, plugin = lumbra()
read_every_value(insert, plugin)

local active = control(plugin, "Active")
ARDOUR.LuaAPI.set_plugin_insert_param(insert, active, 0)
assert(wait_for(function() return insert_value(insert, active) == 0 end, bound), "Active does not go off")

-- The track by its name: front() refers into the list new_audio_track returns, which Lua's
-- garbage collector frees.
Session:new_audio_track(2, 2, nil, 1, "C", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local copy = Session:route_by_name("C"):to_track()
local region
for r in track:playlist():region_list():iter() do region = r end
copy:playlist():add_region(ARDOUR.RegionFactory.clone_region(region, false, false), region:position(), 1,
                           false, 0, 0, false)
local function invert(yes)
  for c = 0, 1 do copy:phase_control():set_phase_invert(c, yes) end
  assert(copy:phase_control():inverted(0) == yes and copy:phase_control():inverted(1) == yes,
         "Ardour does not set C's polarity")
end

local master = Session:master_out()
local meter = ARDOUR.LuaAPI.new_luaproc(Session, "Lumbra Test Block Meter")
assert(not meter:isnil(), "Ardour does not find the block meter (master_meter.lua)")
assert(master:add_processor_by_index(meter, 0, nil, true) == 0, "cannot insert the block meter")
local shmem = meter:to_insert():plugin(0):to_luaproc():shmem()
local RECORD, CAPACITY = 4, 16384

local function latencies()
  return string.format("%d %d %d %d %d", Session:transport_sample(), insert:signal_latency(),
                       track:signal_latency(), track:playback_latency(false), copy:playback_latency(false))
end

local function go_to_start()
  Session:request_locate(0, false, ARDOUR.LocateTransportDisposition.MustStop,
                         ARDOUR.TransportRequestSource.TRS_UI)
  assert(wait_for(function() return Session:transport_sample() == 0 and not Session:transport_rolling() end,
                  bound), "the transport does not stop at the start")
end

local function take(index, kind, preset, at, seconds)
  invert(kind ~= "guard")
  if kind == "stopped" then
    assert(plugin:load_preset(plugin:preset_by_label(preset)), "cannot pick " .. preset)
    print("RESULT picked " .. index .. " 0")
  end
  -- The plug-in and Ardour settle before the take (Ardour reads the latency anew at once).
  ARDOUR.LuaAPI.usleep(300000)
  local first = shmem:atomic_get_int(0)
  roll(true, bound)
  local picked, last = kind ~= "live", ""
  local start = ARDOUR.LuaAPI.monotonic_time()
  while Session:transport_sample() < seconds * Session:nominal_sample_rate() do
    if not picked and Session:transport_sample() >= at * Session:nominal_sample_rate() then
      local before = Session:transport_sample()
      assert(plugin:load_preset(plugin:preset_by_label(preset)), "cannot pick " .. preset)
      print("RESULT picked " .. index .. " " .. before .. " " .. Session:transport_sample())
      picked, last = true, ""
    end
    local now = latencies()
    if now:match(" .*") ~= last then print("RESULT latency " .. index .. " " .. now) end
    last = now:match(" .*")
    assert((ARDOUR.LuaAPI.monotonic_time() - start) / 1000 < bound, "the take does not reach its end")
    ARDOUR.LuaAPI.usleep(5000)
  end
  -- Stops and goes back to the start in one request (a locate asked for while the transport
  -- still declicks to a stop is refused).
  go_to_start()
  print("RESULT latency " .. index .. " " .. latencies())
  local count = shmem:atomic_get_int(0)
  assert(count - first < CAPACITY, "the take is longer than the block meter holds")
  for k = first, count - 1 do
    local r = shmem:to_float(1 + RECORD * (k % CAPACITY)):array()
    print(string.format("RESULT block %d %d %d %.9g %.9g", index, r[1], r[2], r[3], r[4]))
  end
end

for index = 4, #arg do
  local kind, preset, at, seconds = arg[index]:match("^(%a+):([^:]*):([%d.]+):([%d.]+)$")
  assert(kind, "a take is KIND:PRESET:AT:END, not " .. arg[index])
  take(index - 3, kind, preset, tonumber(at), tonumber(seconds))
end
close_session()
print("RESULT done")
