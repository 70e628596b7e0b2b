#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>

namespace vesk::container
{

/** A heap array whose length is fixed at construction and whose elements start at zero.
    A different length means a new array. */
template <typename T, typename Alloc = std::allocator<T>>
class fixed_array
{
public:
    explicit fixed_array (std::size_t count, const Alloc& alloc = Alloc())
        : size (count), allocator (alloc)
    {
        if (count == 0)
            return;

        data = std::allocator_traits<Alloc>::allocate (allocator, count);
        std::fill_n (data, count, T {});
    }

    ~fixed_array()
    {
        if (data != nullptr && size != 0)
            std::allocator_traits<Alloc>::deallocate (allocator, data, size);
    }

    fixed_array (const fixed_array&) = delete;
    fixed_array& operator= (const fixed_array&) = delete;

    [[nodiscard]] T& operator[] (std::size_t i) noexcept { return data[i]; }
    [[nodiscard]] const T& operator[] (std::size_t i) const noexcept { return data[i]; }

    [[nodiscard]] T* begin() noexcept { return data; }
    [[nodiscard]] T* end() noexcept { return data + size; }
    [[nodiscard]] const T* begin() const noexcept { return data; }
    [[nodiscard]] const T* end() const noexcept { return data + size; }

    const std::size_t size;
    Alloc allocator;
    T* data = nullptr;
};

} // namespace vesk::container
