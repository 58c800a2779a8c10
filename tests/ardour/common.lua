-- Helpers shared by the scripts that open a session (loaded with dofile).

-- Waits, without rolling the transport, until ready() holds; gives up after the bound, which only
-- a report that never comes reaches. Returns whether it held and the milliseconds waited.
function wait_for(ready, bound_ms)
  local start = ARDOUR.LuaAPI.monotonic_time()
  while true do
    local waited = (ARDOUR.LuaAPI.monotonic_time() - start) / 1000
    if ready() then return true, waited end
    if waited > bound_ms then return false, waited end
    ARDOUR.LuaAPI.usleep(2000)
  end
end

-- Rolls the transport (on) or stops it, and waits (at most bound_ms) until it does.
function roll(on, bound_ms)
  if on then
    Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
  else
    Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
  end
  local done, waited = wait_for(function() return Session:transport_rolling() == on end, bound_ms)
  assert(done, "the transport did not " .. (on and "roll" or "stop"))
end

-- Renders the session's range through the track "T" (its playlist, Lumbra and the fader, up to
-- its outputs) with Ardour's own processing and its compensation of the processors' latency, and
-- prints the two files the new region is made of.
function bounce(track, what)
  local range = Session:locations():session_range_location()
  local region = track:bounce_range(range:start():samples(), range:_end():samples(),
                                    ARDOUR.InterThreadInfo(), track:main_outs(), false, what)
  assert(not region:isnil(), "the bounce made no region")
  print("RESULT bounce-" .. what .. " " .. region:source(0):to_filesource():path() .. "|"
        .. region:source(1):to_filesource():path())
end

-- The Lumbra insert of the track "T" and its plug-in.
function lumbra()
  local track = Session:route_by_name("T"):to_track()
  local insert = track:nth_plugin(0):to_insert()
  return track, insert, insert:plugin(0)
end

-- The control index of a parameter of the plug-in, by its name.
function control(plugin, label)
  for i = 0, plugin:parameter_count() - 1 do
    local n, _ = plugin:nth_parameter(i, false)
    if plugin:parameter_label(n) == label then return i end
  end
  error("the plug-in has no parameter " .. label)
end

-- The value Ardour shows for the control `index` of the insert (normalised).
function insert_value(insert, index)
  local v, _ = ARDOUR.LuaAPI.get_plugin_insert_param(insert, index, false)
  return v
end

-- Ardour reads every value once, as its mixer strip does once the session is open: it sets the
-- values saved in the session when it opens it and hands each to the controller only at its next
-- read (VST3PI::get_parameter), which must not come after a preset.
function read_every_value(insert, plugin)
  for i = 0, plugin:parameter_count() - 1 do insert_value(insert, i) end
end
