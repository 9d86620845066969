// The persistent worker pool: starting and stopping its threads, background jobs, and shared pieces of work run over it.
#include "worker_pool.h"

#include <system_error>
#include <utility>

namespace colony {

// ---- 1. WorkerPool ----

WorkerPool& WorkerPool::instance() {
    static WorkerPool pool([] {
        const size_t cores = std::max(1u, std::thread::hardware_concurrency());
        return std::max<size_t>(1, std::min(cores, kMaxThreads) - 1);
    }());
    return pool;
}

WorkerPool::WorkerPool(size_t count) {
    try {
        workers.reserve(count);
        for (size_t i = 0; i < count; ++i) workers.emplace_back([this] { worker_loop(); });
    } catch (const std::system_error&) {
        // No more threads to be had: the ones started do the work (none: every caller does its own).
    } catch (const std::bad_alloc&) {
    }
}

WorkerPool::~WorkerPool() { shut_down(); }

bool WorkerPool::submit(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping || workers.empty()) return false;
        queue.push_back(std::move(task));
    }
    wake.notify_one();
    return true;
}

void WorkerPool::shut_down() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping) return;
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& t : workers)
        if (t.joinable()) t.join();
    workers.clear();
}

void WorkerPool::worker_loop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            // Every task queued before the stop still runs, so no job is left unfinished.
            if (queue.empty()) return;
            task = std::move(queue.front());
            queue.pop_front();
        }
        task();   // tasks catch what their work throws
    }
}

// ---- 2. BackgroundJob ----

bool BackgroundJobState::run_if_unclaimed() {
    int expected = QUEUED;
    if (!phase.compare_exchange_strong(expected, RUNNING, std::memory_order_acq_rel)) return false;
    try {
        work();
    } catch (...) {
        error = std::current_exception();
    }
    work = nullptr;   // what the work holds is released on the thread that ran it
    phase.store(DONE, std::memory_order_release);
    phase.notify_all();
    return true;
}

void BackgroundJob::wait() const {
    if (!state) return;
    state->run_if_unclaimed();
    for (int p = state->phase.load(std::memory_order_acquire); p != BackgroundJobState::DONE;
         p = state->phase.load(std::memory_order_acquire))
        state->phase.wait(p, std::memory_order_acquire);
}

BackgroundJob start_background_job(std::function<void()> work) {
    BackgroundJob job;
    job.state = std::make_shared<BackgroundJobState>();
    job.state->work = std::move(work);
    std::shared_ptr<BackgroundJobState> state = job.state;
    if (!WorkerPool::instance().submit([state] { state->run_if_unclaimed(); })) state->run_if_unclaimed();
    return job;
}

// ---- 3. for_each_in_parallel ----

namespace pool_detail {

void SharedPieces::take_part() {
    for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
        if (!failed.load(std::memory_order_relaxed)) {
            try {
                (*work)(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(error_mutex);
                if (!error) error = std::current_exception();
                failed = true;
            }
        }
        // The last piece to end wakes the caller, which may then return and drop `work`.
        if (finished.fetch_add(1, std::memory_order_acq_rel) + 1 == count) finished.notify_all();
    }
}

void run_pieces(size_t count, size_t per_thread, const std::function<void(size_t)>& work) {
    const size_t wanted = std::min(WorkerPool::kMaxThreads, count / std::max<size_t>(per_thread, 1));
    if (wanted <= 1) {
        for (size_t i = 0; i < count; ++i) work(i);
        return;
    }
    WorkerPool& pool = WorkerPool::instance();
    const size_t helpers = std::min(wanted - 1, pool.worker_count());
    auto shared = std::make_shared<SharedPieces>();
    shared->count = count;
    shared->work = &work;
    for (size_t h = 0; h < helpers; ++h)
        if (!pool.submit([shared] { shared->take_part(); })) break;
    shared->take_part();
    // Pieces claimed by helpers may still be under way: wait for every piece to end.
    for (size_t done = shared->finished.load(std::memory_order_acquire); done < count;
         done = shared->finished.load(std::memory_order_acquire))
        shared->finished.wait(done, std::memory_order_acquire);
    if (shared->error) std::rethrow_exception(shared->error);
}

}  // namespace pool_detail

}  // namespace colony
