#pragma once

// The filter library: FIR kernels and half-band resamplers, recursive filters with their
// designs, sample lines and running minimum/maximum delay lines.
#include "vfilters_fir.h"
#include "vfilters_lines.h"
#include "vfilters_recursive.h"
