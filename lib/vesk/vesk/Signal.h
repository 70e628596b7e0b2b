#pragma once

// The whole signal layer: vector kernels, conversions, windows, FFT, biquad
// filtering, up-sampling and aligned memory.
#include "AlignedMemory.h"
#include "Biquad.h"
#include "Convert.h"
#include "Dispatch.h"
#include "Fft.h"
#include "Logic.h"
#include "SampleUp.h"
#include "Statistics.h"
#include "VectorMath.h"
#include "VectorOps.h"
#include "Windows.h"
