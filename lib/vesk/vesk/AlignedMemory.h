#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#if defined(_WIN32)
#include <malloc.h>
#endif

namespace vesk
{
/** Alignment of every block from alignedMalloc, in bytes (one cache line, a full AVX-512 vector). */
inline constexpr std::size_t kAlignment = 64;

/** Zero-filled block of `bytes` bytes aligned to kAlignment; nullptr for 0 bytes or when memory runs out. */
inline void* alignedMalloc (std::size_t bytes) noexcept
{
    if (bytes == 0 || bytes > std::numeric_limits<std::size_t>::max() - kAlignment)
        return nullptr;

    const auto rounded = (bytes + kAlignment - 1) / kAlignment * kAlignment;
#if defined(_WIN32)
    // Windows' C runtime has no aligned_alloc; its aligned blocks need _aligned_free.
    void* block = _aligned_malloc (rounded, kAlignment);
#else
    void* block = std::aligned_alloc (kAlignment, rounded);
#endif

    if (block != nullptr)
        std::memset (block, 0, rounded);

    return block;
}

/** Releases a block from alignedMalloc; nullptr is ignored. */
inline void alignedFree (void* block) noexcept
{
#if defined(_WIN32)
    _aligned_free (block);
#else
    std::free (block);
#endif
}

/** Standard allocator over alignedMalloc (zero-filled, aligned), e.g. for vesk::container::fixed_array. */
template <typename T>
struct AlignedAllocator
{
    using value_type = T;

    AlignedAllocator() noexcept = default;
    template <typename U>
    AlignedAllocator (const AlignedAllocator<U>&) noexcept
    {
    }

    /** Throws std::bad_alloc when the block cannot be had. */
    T* allocate (std::size_t count)
    {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof (T))
            throw std::bad_alloc();

        if (auto* p = alignedMalloc (count * sizeof (T)))
            return static_cast<T*> (p);

        throw std::bad_alloc();
    }

    void deallocate (T* p, std::size_t) noexcept { alignedFree (p); }

    template <typename U>
    bool operator== (const AlignedAllocator<U>&) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!= (const AlignedAllocator<U>&) const noexcept
    {
        return false;
    }
};

/** Owning, fixed-length, zero-filled, aligned array of trivially copyable T; size 0 when allocation failed. */
template <typename T>
class AlignedBuffer
{
public:
    AlignedBuffer() noexcept = default;

    /** Allocates `count` zeroed elements (construction thread; never on the audio thread). */
    explicit AlignedBuffer (std::size_t count) noexcept
        : ptr (count <= std::numeric_limits<std::size_t>::max() / sizeof (T)
                   ? static_cast<T*> (alignedMalloc (count * sizeof (T)))
                   : nullptr),
          length (ptr != nullptr ? count : 0)
    {
    }

    ~AlignedBuffer() { alignedFree (ptr); }

    AlignedBuffer (AlignedBuffer&& other) noexcept : ptr (other.ptr), length (other.length)
    {
        other.ptr = nullptr;
        other.length = 0;
    }

    AlignedBuffer& operator= (AlignedBuffer&& other) noexcept
    {
        if (this != &other)
        {
            alignedFree (ptr);
            ptr = other.ptr;
            length = other.length;
            other.ptr = nullptr;
            other.length = 0;
        }
        return *this;
    }

    AlignedBuffer (const AlignedBuffer&) = delete;
    AlignedBuffer& operator= (const AlignedBuffer&) = delete;

    /** First element, nullptr when empty. */
    [[nodiscard]] T* data() noexcept { return ptr; }
    [[nodiscard]] const T* data() const noexcept { return ptr; }
    /** Number of elements. */
    [[nodiscard]] std::size_t size() const noexcept { return length; }

    T& operator[] (std::size_t i) noexcept { return ptr[i]; }
    const T& operator[] (std::size_t i) const noexcept { return ptr[i]; }

private:
    T* ptr = nullptr;
    std::size_t length = 0;
};
} // namespace vesk
