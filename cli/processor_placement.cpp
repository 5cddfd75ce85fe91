// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor_placement.h"

#include <pthread.h>
#include <sched.h>

#include <cstring>

namespace lexikorn {

namespace {

bool PinTo(pthread_t thread, int processor) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    return pthread_setaffinity_np(thread, sizeof one, &one) == 0;
}

}  // namespace

void ProcessorPlacement::Begin(std::size_t count) {
    processors.clear();
    callerMask.clear();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) != 0)
        return;
    std::vector<int> found;
    for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
        if (CPU_ISSET(processor, &allowed))
            found.push_back(processor);
    }
    if (found.size() < 2 || count < found.size())
        return;
    callerMask.resize(sizeof allowed);
    std::memcpy(callerMask.data(), &allowed, sizeof allowed);
    if (PinTo(pthread_self(), found[0]))
        processors = std::move(found);
    else
        callerMask.clear();
}

void ProcessorPlacement::Place(std::thread& thread, std::size_t index) {
    // A thread that cannot be pinned runs where the system puts it.
    if (!processors.empty())
        PinTo(thread.native_handle(), processors[index % processors.size()]);
}

void ProcessorPlacement::End() {
    if (!callerMask.empty()) {
        cpu_set_t allowed;
        std::memcpy(&allowed, callerMask.data(), sizeof allowed);
        pthread_setaffinity_np(pthread_self(), sizeof allowed, &allowed);
    }
    processors.clear();
    callerMask.clear();
}

}  // namespace lexikorn
