-- ardour7-lua presets.lua DIR NAME BOUND_MS [playing]
-- Picks Lumbra's presets through Ardour's own preset API, as its preset menu does: the factory
-- preset "Default L-R", a user preset saved from it, the factory "Default", then the user preset
-- again. After each, waits (at most BOUND_MS) until Ardour holds the preset's latency and shows its
-- Depth and Timing, and bounces the session after the first and the last. With "playing", the
-- transport rolls while each preset is picked (and stands for each bounce).
local dir, name, bound, playing = arg[1], arg[2], tonumber(arg[3]), arg[4] == "playing"
dofile(debug.getinfo(1, "S").source:match("@(.*/)") .. "common.lua")
assert(load_session(dir, name), "cannot open the session " .. dir)
local track, insert, plugin = lumbra()

local depth, timing = control(plugin, "Depth"), control(plugin, "Timing")
local function value(index) return insert_value(insert, index) end

-- Loads a preset and checks what Ardour holds afterwards: LATENCY samples, and Depth and Timing at
-- the normalised values the preset gives them (Depth 0..10 and Timing 0..1000 ms are linear).
local function pick(record, latency, depth_value, timing_value)
  assert(record and record.valid, "Ardour finds no preset to load")
  if playing then roll(true, bound) end
  print("RESULT loading " .. record.label .. " user=" .. tostring(record.user))
  local loaded = plugin:load_preset(record)
  print("RESULT loaded " .. record.label .. " " .. tostring(loaded) .. " last=" .. plugin:last_preset().label)
  local held, waited = wait_for(function()
    return insert:signal_latency() == latency and math.abs(value(depth) - depth_value) < 1e-6
           and math.abs(value(timing) - timing_value) < 1e-6
  end, bound)
  print("RESULT holds " .. record.label .. " " .. (held and "yes" or "no") .. " latency="
        .. insert:signal_latency() .. " depth=" .. value(depth) .. " timing=" .. value(timing)
        .. " waited=" .. math.floor(waited))
  if not held then
    -- Every value Ardour shows then, by control index, for the one that stayed behind.
    local all = {}
    for i = 0, plugin:parameter_count() - 1 do all[#all + 1] = string.format("%d=%.6f", i, value(i)) end
    print("RESULT shows " .. table.concat(all, " "))
  end
  if playing then
    print("RESULT rolled " .. tostring(Session:transport_rolling()))
    roll(false, bound)
  end
end

-- Ardour reads every value once, as its mixer strip does once the session is open.
read_every_value(insert, plugin)

local factory = plugin:preset_by_label("Default L-R")
print("RESULT factory " .. tostring(factory and factory.valid) .. " user=" .. tostring(factory and factory.user)
      .. " uri=" .. tostring(factory and factory.uri))
pick(factory, 4095, 0.85, 0.5)
bounce(track, "factory")

local saved = plugin:save_preset("Saved in Ardour")
print("RESULT saved " .. saved.label .. " user=" .. tostring(saved.user) .. " valid=" .. tostring(saved.valid))
pick(plugin:preset_by_label("Default"), 6143, 1.0, 0.187)
pick(plugin:preset_by_label("Saved in Ardour"), 4095, 0.85, 0.5)
bounce(track, "user")
close_session()
print("RESULT done")
