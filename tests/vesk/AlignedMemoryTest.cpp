/*
 * Checks that vesk's aligned allocation hands out zero-filled blocks on a kAlignment boundary, and
 * that the buffer and the allocator built for it keep that alignment.
 */
#include <vesk/AlignedMemory.h>
#include <vesk/FixedArray.h>

#include <gtest/gtest.h>

#include <cstdint>

TEST (VeskAlignedMemory, BlocksAreAlignedAndZeroFilled)
{
    // Sizes such as 7 and 65537 show that a byte count need not be a multiple of the alignment.
    for (std::size_t bytes : { std::size_t { 1 }, std::size_t { 7 }, std::size_t { 64 }, std::size_t { 1000 }, std::size_t { 65537 } })
    {
        auto* block = static_cast<std::uint8_t*> (vesk::alignedMalloc (bytes));
        ASSERT_NE (block, nullptr) << bytes;
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (block) % vesk::kAlignment, 0u) << bytes;
        for (std::size_t i = 0; i < bytes; ++i)
            ASSERT_EQ (block[i], 0) << bytes;
        vesk::alignedFree (block);
    }

    EXPECT_EQ (vesk::alignedMalloc (0), nullptr);
    // Padding added to the largest size_t would wrap round to a tiny request that succeeds, so
    // null is expected here.
    EXPECT_EQ (vesk::alignedMalloc (~std::size_t { 0 }), nullptr);
    vesk::alignedFree (nullptr);
}

TEST (VeskAlignedMemory, BufferAndAllocator)
{
    vesk::AlignedBuffer<float> buffer (4096);
    ASSERT_EQ (buffer.size(), 4096u);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (buffer.data()) % vesk::kAlignment, 0u);
    EXPECT_EQ (buffer[4095], 0.0f);

    auto moved = std::move (buffer);
    EXPECT_EQ (moved.size(), 4096u);
    // The source must end up empty, or two buffers would claim one block.
    EXPECT_EQ (buffer.size(), 0u);
    EXPECT_EQ (buffer.data(), nullptr);

    vesk::AlignedBuffer<double> empty (0);
    EXPECT_EQ (empty.data(), nullptr);

    vesk::container::fixed_array<float, vesk::AlignedAllocator<float>> array (1000);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (array.data) % vesk::kAlignment, 0u);
}
