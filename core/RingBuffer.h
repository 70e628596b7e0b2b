#pragma once

#include <vesk/FixedArray.h>

#include <algorithm>
#include <cstddef>

/** Circular history of the most recent samples; writePos is also the oldest sample. */
struct RingBuffer
{
    explicit RingBuffer (std::size_t length) : size (length), data (length) {}

    /** Appends n samples; a push longer than the ring keeps only its last `size` samples. */
    void push (const float* samples, std::size_t n) noexcept
    {
        if (n == 0 || size == 0)
            return;

        if (writePos + n < size)
        {
            std::copy_n (samples, n, data.data + writePos);
            writePos += n;
        }
        else if (writePos + n == size)
        {
            std::copy_n (samples, n, data.data + writePos);
            writePos = 0;
        }
        else if (n > size)
        {
            std::copy_n (samples + (n - size), size, data.data);
            writePos = 0;
        }
        else
        {
            const auto k = size - writePos;
            std::copy_n (samples, k, data.data + writePos);
            std::copy_n (samples + k, n - k, data.data);
            writePos = n - k;
        }
    }

    /** Copies the whole ring, oldest sample first, into dest (size samples). */
    void copyOldestFirst (float* dest) const noexcept
    {
        const auto tail = size - writePos;
        std::copy_n (data.data + writePos, tail, dest);
        std::copy_n (data.data, writePos, dest + tail);
    }

    std::size_t size;
    std::size_t writePos = 0;
    vesk::container::fixed_array<float> data;
};
