#include "HeldReads.h"

namespace varkel::programtest {

HeldReads::HeldReads(varkel::test::SimCamera& camera) : camera_(camera)
{
    // Shared with the camera's threads: a request still on its way out
    // never finds it gone.
    camera_.OnRequest([state = state_](const varkel::test::RecordedRequest&) {
        std::unique_lock lock(state->mutex);
        ++state->held;
        state->released.wait(lock, [&] { return !state->holding; });
    });
}

HeldReads::~HeldReads()
{
    Release();
    camera_.OnRequest(nullptr);
}

int HeldReads::Held() const
{
    const std::lock_guard lock(state_->mutex);
    return state_->held;
}

void HeldReads::Release()
{
    {
        const std::lock_guard lock(state_->mutex);
        state_->holding = false;
    }
    state_->released.notify_all();
}

} // namespace varkel::programtest
