// Running independent pieces of work side by side: the indices 0 .. n-1 shared out among a few threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>
#include <thread>
#include <vector>

namespace colony {

// Calls work(i) once for every i below `count`, on up to eight threads (this one among them) when
// there are at least `per_thread` pieces for each; otherwise on this thread alone. Every piece
// must touch only what is its own and read what no other piece writes. Running out of memory in
// any piece stops the others and throws std::bad_alloc here; when no thread can be started, this
// thread does all the work.
template <typename Work>
void for_each_in_parallel(size_t count, size_t per_thread, const Work& work) {
    constexpr size_t kMaxThreads = 8;
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t wanted = std::min({cores, kMaxThreads, count / std::max<size_t>(per_thread, 1)});
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto run = [&] {
        try {
            for (size_t i; (i = next.fetch_add(1)) < count;) work(i);
        } catch (const std::bad_alloc&) {
            failed = true;
            next = count;
        }
    };
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(wanted);
        for (size_t t = 1; t < wanted; ++t) helpers.emplace_back(run);
    } catch (...) {
        // No more threads to be had: the ones started and this one do the rest.
    }
    run();
    for (std::thread& h : helpers) h.join();
    if (failed) throw std::bad_alloc();
}

}  // namespace colony
