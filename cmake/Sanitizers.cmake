# TAVROSEN_SANITIZE=address  -> AddressSanitizer + UndefinedBehaviorSanitizer
# TAVROSEN_SANITIZE=thread   -> ThreadSanitizer
set (TAVROSEN_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")

if (TAVROSEN_SANITIZE STREQUAL "address")
    add_compile_options (-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options (-fsanitize=address,undefined)
elseif (TAVROSEN_SANITIZE STREQUAL "thread")
    # Boost.Asio uses atomic_thread_fence, which GCC warns TSan does not model; it is not a fault.
    add_compile_options (-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
    add_link_options (-fsanitize=thread)
elseif (NOT TAVROSEN_SANITIZE STREQUAL "")
    message (FATAL_ERROR "TAVROSEN_SANITIZE must be empty, address or thread")
endif()
