#pragma once
// webm.WebmIoFile: a byte source over a file opened by its file-system path (not through the
// asset libraries).
#include <fstream>
#include <memory>
#include <string>

#include "webm/WebmIo.h"

namespace webm {

class WebmIoFile : public WebmIo {
    ECLASS(WebmIoFile, WebmIo)
public:
    // Opens the file for reading raw bytes, then create(). Throws eng::Error with the file
    // system's reason when the file cannot be opened.
    explicit WebmIoFile(const std::string& path);

    std::unique_ptr<std::ifstream> fileInput;

    extension::Bytes read(int length) override;
    int seek(double position, int origin) override;
    double tell() override;
};

}  // namespace webm
