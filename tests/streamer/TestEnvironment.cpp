// Keeps the diagnostic log of the whole test run in a scratch folder instead
// of the user's state folder.
#include "CDiagnosticLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class ScratchLogFolder : public ::testing::Environment {
public:
    void SetUp() override
    {
        char tmpl[] = "/tmp/varkel-streamer-state-XXXXXX";
        if (::mkdtemp(tmpl) == nullptr)
            return;
        folder_ = tmpl;
        ::setenv("XDG_STATE_HOME", folder_.c_str(), 1);
        varkel::streamer::CDiagnosticLog::ResetPath();
    }
    void TearDown() override
    {
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }

private:
    std::string folder_;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ScratchLogFolder);

} // namespace
