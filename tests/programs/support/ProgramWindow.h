// A window of a program as a test opens it.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace varkel::programtest {

struct ProgramWindow {
    std::string name;
    std::function<std::unique_ptr<QWidget>()> open;
};

} // namespace varkel::programtest
