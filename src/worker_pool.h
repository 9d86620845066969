// The persistent worker pool: a few threads started once, on first use, that run pieces of shared work and background jobs until the program ends.
#pragma once

// Sections:
//   1. WorkerPool: the threads and their queue of tasks
//   2. BackgroundJob: one job run aside, polled or waited for
//   3. for_each_in_parallel over the pool (the calling thread takes part)
//
// Where no thread can be started (or the pool has shut down at exit), the calling thread does all
// the work itself, as if the pool were not there.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace colony {

// ---- 1. WorkerPool ----

struct WorkerPool {
    // At most this many threads work on one piece of shared work, the calling thread among them.
    static constexpr size_t kMaxThreads = 8;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;   // tasks not yet taken, oldest first
    std::vector<std::thread> workers;
    bool stopping = false;

    // The process's pool, started on first use: max(1, min(cores, 8) - 1) workers, so that with
    // the calling thread a piece of shared work has up to eight threads, and a background job has
    // a thread of its own even on one core. Shut down at exit (its tasks run to their end first).
    static WorkerPool& instance();

    // Starts up to `count` workers (fewer when the system gives no more threads).
    explicit WorkerPool(size_t count);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    size_t worker_count() const { return workers.size(); }
    // Queues a task for the next free worker; false (and nothing queued) when the pool has no
    // worker or is shutting down, so the caller runs it itself.
    bool submit(std::function<void()> task);
    // Stops the workers once the queue is empty and joins them; later submissions are refused.
    void shut_down();

    void worker_loop();
};

// ---- 2. BackgroundJob ----

// The shared state of one job: the work, whether it has started and ended, and what it threw.
struct BackgroundJobState {
    enum Phase : int { QUEUED = 0, RUNNING = 1, DONE = 2 };
    std::atomic<int> phase{QUEUED};
    std::function<void()> work;
    std::exception_ptr error;   // set before the phase becomes DONE

    // Runs the work when no other thread has taken it; true when this call ran it.
    bool run_if_unclaimed();
};

// A job started with start_background_job. An empty job (made by default) is ready at once.
struct BackgroundJob {
    std::shared_ptr<BackgroundJobState> state;

    bool valid() const { return state != nullptr; }
    // Whether the job has ended (normally or by an exception); never blocks.
    bool ready() const { return !state || state->phase.load(std::memory_order_acquire) == BackgroundJobState::DONE; }
    // Blocks until the job has ended. A job still waiting in the queue is run by this thread, so
    // waiting from inside another job (on a worker) never deadlocks.
    void wait() const;
    // What the job threw, once it is ready; null when it ended normally.
    std::exception_ptr error() const { return ready() && state ? state->error : nullptr; }
};

// Runs `work` on one of the pool's workers and returns at once; where the pool has no worker the
// calling thread runs it before returning. What it throws is kept for BackgroundJob::error.
BackgroundJob start_background_job(std::function<void()> work);

// ---- 3. for_each_in_parallel ----

namespace pool_detail {

// The pieces of one call, shared with the helper tasks (which may start after the call returned,
// and then find nothing left to claim).
struct SharedPieces {
    size_t count = 0;
    std::atomic<size_t> next{0};       // the next piece to claim
    std::atomic<size_t> finished{0};   // pieces run (or skipped after a failure)
    std::atomic<bool> failed{false};
    std::mutex error_mutex;
    std::exception_ptr error;          // the first exception thrown by a piece
    const std::function<void(size_t)>* work = nullptr;   // valid while pieces remain unclaimed

    // Claims and runs pieces until none is left.
    void take_part();
};

void run_pieces(size_t count, size_t per_thread, const std::function<void(size_t)>& work);

}  // namespace pool_detail

// Calls work(i) once for every i below `count`, on up to eight threads (this one among them, the
// rest the pool's workers) when there are at least `per_thread` pieces for each; otherwise on this
// thread alone. Every piece must touch only what is its own and read what no other piece writes.
// An exception in any piece (std::bad_alloc among them) stops the pieces not yet begun and is
// thrown again here once the pieces under way have ended. Safe to call from a background job.
template <typename Work>
void for_each_in_parallel(size_t count, size_t per_thread, const Work& work) {
    if (count == 0) return;
    const std::function<void(size_t)> piece = [&work](size_t i) { work(i); };
    pool_detail::run_pieces(count, per_thread, piece);
}

}  // namespace colony
