/*
 * Checks the ring's write position and contents after pushes that fit, fill it exactly, exceed it,
 * wrap or are empty, then the order in which it is read back. Ramps make each stored value reveal
 * its source index.
 */
#include "RingBuffer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
std::vector<float> ramp (std::size_t n, float first)
{
    std::vector<float> v (n);
    std::iota (v.begin(), v.end(), first);
    return v;
}
} // namespace

TEST (RingBuffer, PushFollowsTheFourCases)
{
    RingBuffer ring (2048);

    for (int block = 0; block < 4; ++block)
    {
        const auto samples = ramp (512, static_cast<float> (block * 512));
        ring.push (samples.data(), samples.size());
        // The fourth block ends exactly at 2048, so the position returns to 0.
        EXPECT_EQ (ring.writePos, block == 3 ? 0u : static_cast<std::size_t> ((block + 1) * 512));
    }

    const auto big = ramp (3000, 0.0f);
    ring.push (big.data(), big.size());
    EXPECT_EQ (ring.writePos, 0u);
    // Only the last 2048 of 3000 samples survive, starting at 952.
    EXPECT_FLOAT_EQ (ring.data[0], 952.0f);
    EXPECT_FLOAT_EQ (ring.data[2047], 2999.0f);

    ring.writePos = 1800;
    const auto wrap = ramp (512, 10000.0f);
    ring.push (wrap.data(), wrap.size());
    // 248 samples fit before the end; the other 264 continue from index 0.
    EXPECT_EQ (ring.writePos, 264u);
    EXPECT_FLOAT_EQ (ring.data[1800], 10000.0f);
    EXPECT_FLOAT_EQ (ring.data[2047], 10247.0f);
    EXPECT_FLOAT_EQ (ring.data[0], 10248.0f);
    EXPECT_FLOAT_EQ (ring.data[263], 10511.0f);

    ring.push (wrap.data(), 0);
    EXPECT_EQ (ring.writePos, 264u);
}

TEST (RingBuffer, ReadsOldestFirst)
{
    RingBuffer ring (8);
    const auto samples = ramp (11, 0.0f);
    ring.push (samples.data(), samples.size());
    ring.push (samples.data(), 3);

    std::vector<float> out (8);
    ring.copyOldestFirst (out.data());
    // The first push leaves 3 to 10, the second overwrites 3, 4 and 5, so 6 is oldest.
    EXPECT_EQ (out, (std::vector<float> { 6, 7, 8, 9, 10, 0, 1, 2 }));
}
