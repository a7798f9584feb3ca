// Holds every request a simulated camera gets, from construction until
// Release, on the camera's own threads: a program's reads wait there while
// the test does what a user would do meanwhile.
#pragma once

#include "SimCamera.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace varkel::programtest {

class HeldReads {
public:
    explicit HeldReads(varkel::test::SimCamera& camera);
    // Lets the held requests go and holds no more.
    ~HeldReads();
    HeldReads(const HeldReads&) = delete;
    HeldReads& operator=(const HeldReads&) = delete;

    // The requests held so far (those let go included).
    int Held() const;
    // Lets every held request go, and every later one pass.
    void Release();

private:
    struct State {
        std::mutex mutex;
        std::condition_variable released;
        bool holding = true;
        int held = 0;
    };

    varkel::test::SimCamera& camera_;
    const std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace varkel::programtest
