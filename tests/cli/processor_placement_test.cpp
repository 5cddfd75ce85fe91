// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor_placement.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <thread>

namespace lexikorn {
namespace {

cpu_set_t OwnProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    pthread_getaffinity_np(pthread_self(), sizeof set, &set);
    return set;
}

// A search that takes every processor keeps each thread on one of its own
// and gives the calling thread back all it had; one with processors to
// spare, and one on a single processor, are left where they are.
TEST(ProcessorPlacementTest, PinsOnlyASearchOfEveryProcessorAndPutsTheCallerBack) {
    const cpu_set_t before = OwnProcessors();
    const int allowed = CPU_COUNT(&before);
    if (allowed < 2)
        GTEST_SKIP() << "one processor: nothing to place";
    {
        ProcessorPlacement placement;
        placement.Begin(static_cast<std::size_t>(allowed));
        const cpu_set_t during = OwnProcessors();
        EXPECT_EQ(CPU_COUNT(&during), 1);
        std::atomic<int> seen{0};
        std::thread worker([&] {
            // Placed after it started: wait until it is.
            while (seen.load() == 0)
                std::this_thread::yield();
        });
        placement.Place(worker, 1);
        cpu_set_t workerSet;
        CPU_ZERO(&workerSet);
        pthread_getaffinity_np(worker.native_handle(), sizeof workerSet, &workerSet);
        EXPECT_EQ(CPU_COUNT(&workerSet), 1);
        EXPECT_FALSE(CPU_EQUAL(&workerSet, &during)) << "two threads on one processor";
        seen = 1;
        worker.join();
        placement.End();
        const cpu_set_t after = OwnProcessors();
        EXPECT_TRUE(CPU_EQUAL(&after, &before));
    }
    {
        ProcessorPlacement placement;
        placement.Begin(static_cast<std::size_t>(allowed - 1));
        const cpu_set_t during = OwnProcessors();
        EXPECT_TRUE(CPU_EQUAL(&during, &before)) << "processors to spare";
        placement.End();
    }
}

}  // namespace
}  // namespace lexikorn
