/*
 * Runs the queued jobs on several threads that draw job numbers from one shared atomic counter.
 * Each job writes to its own error slot, so no lock is needed.
 */
#include "JobPool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace contentgen {

std::vector<std::string> JobPool::run(unsigned threads) {
    std::vector<std::string> errors(jobs_.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t k = next++; k < jobs_.size(); k = next++) {
            try {
                if (!jobs_[k](errors[k]) && errors[k].empty()) errors[k] = "job failed";
            } catch (const std::exception& e) {
                errors[k] = e.what();
            }
        }
    };
    // The calling thread works too, so 4 means three spawned threads plus this one; an empty queue
    // still gives 1.
    threads = std::max(1u, std::min<unsigned>(threads, unsigned(jobs_.size())));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
    std::vector<std::string> out;
    for (auto& e : errors)
        if (!e.empty()) out.push_back(std::move(e));
    jobs_.clear();
    return out;
}

}  // namespace contentgen
