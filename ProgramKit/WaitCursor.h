// The wait cursor over a camera call on the UI thread (the kit bounds each
// call); restored when the scope ends, so boxes shown after it get the
// normal cursor.
#pragma once

namespace varkel::programs {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Runs one camera call under the wait cursor and returns its result.
template <typename Call>
auto UnderWaitCursor(Call&& call)
{
    WaitCursor wait;
    return call();
}

} // namespace varkel::programs
