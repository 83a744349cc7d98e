#pragma once
// Worker threads that report one increasing sequence between them (1, 2, ... threads * each),
// each report made in the order of its value.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace testing_support {

class MonotoneWorkers {
  public:
    MonotoneWorkers(int threads, int each, std::function<void(int32_t)> report)
        : report_(std::move(report)) {
        for (int t = 0; t < threads; ++t)
            workers_.emplace_back([this, each] {
                for (int i = 0; i < each; ++i) {
                    std::lock_guard<std::mutex> lock(order_);
                    report_(++next_);
                }
                done_.fetch_add(1);
            });
    }
    ~MonotoneWorkers() { join(); }
    bool done() const { return done_.load() == static_cast<int>(workers_.size()); }
    void join() {
        for (auto& w : workers_)
            if (w.joinable()) w.join();
    }

  private:
    std::function<void(int32_t)> report_;
    std::mutex order_;
    int32_t next_ = 0;
    std::atomic<int> done_{0};
    std::vector<std::thread> workers_;
};

}  // namespace testing_support
