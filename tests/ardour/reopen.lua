-- ardour7-lua reopen.lua DIR NAME LATENCY BOUND_MS
-- Opens the saved session, prints the latency Ardour holds for Lumbra at once and once it holds
-- LATENCY (waiting at most BOUND_MS, transport stopped, nothing playing), then bounces the session.
local dir, name, expected, bound = arg[1], arg[2], tonumber(arg[3]), tonumber(arg[4])
dofile(debug.getinfo(1, "S").source:match("@(.*/)") .. "common.lua")
assert(load_session(dir, name), "cannot open the session " .. dir)
local track, insert = lumbra()
print("RESULT latency-at-once " .. insert:signal_latency())
local held, waited = wait_for(function() return insert:signal_latency() == expected end, bound)
print("RESULT latency-held " .. insert:signal_latency() .. " " .. (held and "yes" or "no")
      .. " " .. math.floor(waited))
bounce(track, "session")
close_session()
print("RESULT done")
