// Tests of the persistent worker pool: every piece runs once, failures come back to the caller, background jobs end, nested use never deadlocks, and a pool without threads still does the work.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "worker_pool.h"

namespace colony {
namespace {

TEST(WorkerPool, EveryPieceRunsExactlyOnceWhateverTheCountAndShare) {
    struct Case {
        size_t count, per_thread;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{7, 1}, Case{1000, 1}, Case{1000, 64}, Case{100000, 32},
                         Case{50, 1000}}) {
        std::vector<std::atomic<int>> runs(c.count);
        for_each_in_parallel(c.count, c.per_thread, [&](size_t i) { runs[i].fetch_add(1); });
        for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(runs[i].load(), 1) << "count " << c.count << " piece " << i;
    }
}

TEST(WorkerPool, SharedWorkUsesMoreThanTheCallingThreadWhereTheMachineHasCores) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: the pool has a single worker";
    std::mutex m;
    std::set<std::thread::id> threads;
    // Pieces that take a moment, so the workers get to claim some.
    for_each_in_parallel(256, 1, [&](size_t) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::lock_guard<std::mutex> lock(m);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_GT(threads.size(), 1u);
    EXPECT_LE(threads.size(), WorkerPool::kMaxThreads);
}

TEST(WorkerPool, AnExceptionOrRunningOutOfMemoryInAPieceReachesTheCaller) {
    std::atomic<int> ran{0};
    EXPECT_THROW(for_each_in_parallel(2000, 1,
                                      [&](size_t i) {
                                          ran.fetch_add(1);
                                          if (i == 0) throw std::bad_alloc();
                                          std::this_thread::sleep_for(std::chrono::microseconds(50));
                                      }),
                 std::bad_alloc);
    // The pieces not yet begun when it failed were skipped.
    EXPECT_LT(ran.load(), 2000);
    EXPECT_THROW(for_each_in_parallel(64, 1,
                                      [](size_t i) {
                                          if (i == 63) throw std::runtime_error("piece 63");
                                      }),
                 std::runtime_error);
    // The pool works on afterwards.
    std::atomic<int> later{0};
    for_each_in_parallel(500, 1, [&](size_t) { later.fetch_add(1); });
    EXPECT_EQ(later.load(), 500);
}

TEST(WorkerPool, BackgroundJobsEndAndKeepWhatTheyThrew) {
    std::vector<BackgroundJob> jobs;
    std::vector<int> results(32, 0);
    for (int i = 0; i < 32; ++i) jobs.push_back(start_background_job([&results, i] { results[size_t(i)] = i * i; }));
    for (const BackgroundJob& j : jobs) {
        j.wait();
        EXPECT_TRUE(j.ready());
        EXPECT_EQ(j.error(), nullptr);
    }
    for (int i = 0; i < 32; ++i) EXPECT_EQ(results[size_t(i)], i * i);

    BackgroundJob failing = start_background_job([] { throw std::runtime_error("no such file"); });
    // Polled as the interface polls it, frame by frame, until it is ready.
    while (!failing.ready()) std::this_thread::yield();
    ASSERT_NE(failing.error(), nullptr);
    EXPECT_THROW(std::rethrow_exception(failing.error()), std::runtime_error);

    BackgroundJob none;
    EXPECT_TRUE(none.ready());
    none.wait();
}

TEST(WorkerPool, SharedWorkAndWaitsInsideJobsDoNotDeadlockWhenEveryWorkerIsBusy) {
    // More jobs than workers, each running shared work and waiting for a job of its own: the
    // pieces and the inner jobs are done by whichever thread gets there, the waiting one included.
    const size_t n = WorkerPool::instance().worker_count() * 2 + 2;
    std::vector<BackgroundJob> outer;
    std::vector<std::atomic<size_t>> sums(n);
    for (size_t j = 0; j < n; ++j) {
        outer.push_back(start_background_job([&sums, j] {
            for_each_in_parallel(2000, 1, [&](size_t i) { sums[j].fetch_add(i); });
            size_t inner_value = 0;
            BackgroundJob inner = start_background_job([&inner_value] { inner_value = 42; });
            inner.wait();
            sums[j].fetch_add(inner_value);
        }));
    }
    for (const BackgroundJob& j : outer) j.wait();
    for (size_t j = 0; j < n; ++j) EXPECT_EQ(sums[j].load(), 2000u * 1999u / 2u + 42u);
}

TEST(WorkerPool, APoolWithoutWorkersOrShutDownRefusesTasksSoCallersDoTheirOwn) {
    WorkerPool empty(0);
    EXPECT_EQ(empty.worker_count(), 0u);
    EXPECT_FALSE(empty.submit([] {}));

    // A pool of its own, shut down with tasks in its queue: they all run before it stops.
    std::atomic<int> ran{0};
    {
        WorkerPool small(2);
        for (int i = 0; i < 100; ++i) ASSERT_TRUE(small.submit([&ran] { ran.fetch_add(1); }));
        small.shut_down();
        EXPECT_EQ(ran.load(), 100);
        EXPECT_FALSE(small.submit([] {}));
    }
    EXPECT_EQ(ran.load(), 100);
}

}  // namespace
}  // namespace colony
