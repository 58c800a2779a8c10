ardour {
	["type"]    = "dsp",
	name        = "Lumbra Test Block Meter",
	category    = "Utility",
	license     = "MIT",
	author      = "Quorvane Labs",
	description = [[Passes its audio through untouched and keeps, for each block it runs, the transport position, the sum of the squares and the peak over all its channels in shared memory, for the test's session script to read (tests/ardour/null.lua).]]
}

-- Shared memory: int 0 counts the blocks (the writer's position); then RECORD floats a block:
-- transport sample, samples in the block, sum of squares, peak. The ring holds CAPACITY blocks.
local RECORD, CAPACITY = 4, 16384

function dsp_ioconfig ()
	return { [1] = { audio_in = -1, audio_out = -1 }, }
end

function dsp_configure (ins, outs)
	audio_ins = ins:n_audio ()
	self:shmem ():allocate (1 + RECORD * CAPACITY)
	self:shmem ():clear ()
	self:shmem ():atomic_set_int (0, 0)
end

function dsp_runmap (bufs, in_map, out_map, n_samples, offset)
	local sum, peak = 0, 0
	for c = 1, audio_ins do
		local ib = in_map:get (ARDOUR.DataType ("audio"), c - 1)
		if ib ~= ARDOUR.ChanMapping.Invalid then
			local a = bufs:get_audio (ib):data (offset):array ()
			for i = 1, n_samples do
				local v = a[i]
				sum = sum + v * v
				if v > peak then peak = v elseif -v > peak then peak = -v end
			end
		end
	end
	local shmem = self:shmem ()
	local count = shmem:atomic_get_int (0)
	local record = shmem:to_float (1 + RECORD * (count % CAPACITY)):array ()
	record[1] = Session:transport_sample () + offset
	record[2] = n_samples
	record[3] = sum
	record[4] = peak
	shmem:atomic_set_int (0, count + 1)
end
