// Shared by the CGI area tests: a camera handle on a simulated camera whose
// CGI store answers the key=value pages.
#pragma once

#include "CCameraInfo.h"
#include "SimCamera.h"
#include "VarkelCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cgitest {

using varkel::test::RecordedRequest;
using varkel::test::Reply;
using varkel::test::SimCamera;
using varkel::test::SimCgiStore;

class CgiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        handle = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "admin", "pw");
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override { VARKEL_DestroyCameraHandle(handle); }

    CCameraInfo& Camera() { return *static_cast<CCameraInfo*>(handle); }
    SimCgiStore& Cgi() { return cam.Cgi(); }
    size_t RequestCount() const { return cam.Requests().size(); }
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> out;
        for (const auto& r : cam.Requests())
            out.push_back(r.target);
        return out;
    }
    // The query of the last request.
    std::string LastQuery() const
    {
        const auto all = cam.Requests();
        return all.empty() ? std::string() : all.back().Query();
    }

    SimCamera cam;
    void* handle = nullptr;
};

} // namespace cgitest
