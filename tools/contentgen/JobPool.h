#pragma once

#include <functional>
#include <string>
#include <vector>

namespace contentgen {

// Runs independent jobs on a few threads; each job reports failure through
// its error text. Results do not depend on the order the jobs run in.
class JobPool {
public:
    using Job = std::function<bool(std::string& error)>;

    void add(Job job) { jobs_.push_back(std::move(job)); }
    size_t size() const { return jobs_.size(); }
    // Runs every job; returns the errors in job order (empty when all passed).
    std::vector<std::string> run(unsigned threads);

private:
    std::vector<Job> jobs_;
};

}  // namespace contentgen
