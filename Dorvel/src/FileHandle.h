// Owning handle of a C stdio file.
#pragma once

#include <cstdio>
#include <memory>

namespace dorvel {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace dorvel
