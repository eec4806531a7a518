// The companion run in-process for the tools tests: its exit status and what it wrote,
// and a temporary directory for its files.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Companion.h"

namespace valdrin::test {

inline std::string readFile(const std::filesystem::path& path)
{
    // Read in binary so "\r" bytes stay in the text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lines without their line ends ("\n" or "\r\n").
inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // A "\r" left by a "\r\n" line end is removed. A last line without an end is still
        // returned, and an empty text gives no lines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

struct CompanionOutcome {
    int status;
    std::string out, err;
};

inline std::string readBack(std::FILE* f)
{
    // The companion has written up to the end of the file, so reading must start again from the
    // beginning.
    std::rewind(f);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        text.append(buffer, n);
    // The stream is closed here; a tmpfile is deleted when closed, so each handle can be read back
    // only once.
    std::fclose(f);
    return text;
}

inline CompanionOutcome runCompanionWith(const std::vector<std::string>& args)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // Both streams are temporary files, so nothing reaches the test's own output.
    const int status = runCompanion(args, out, err);
    return {status, readBack(out), readBack(err)};
}

struct TempDirectory {
    // The directory is named by process id and test name, so concurrent tests and test processes
    // do not meet.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("valdrin-log-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDirectory()
    {
        // A directory left over from an earlier run is removed before it is created again empty.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDirectory() { std::filesystem::remove_all(path); }
    // Returns a string so a path can go straight into an argument list.
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// The sample paths are built from VALDRIN_SOURCE_DIR, so the tests find them wherever they are run
// from.
inline const std::string kZentorSample = std::string(VALDRIN_SOURCE_DIR) + "/samples/zentor-demo.bin";
inline const std::string kBrevastSample = std::string(VALDRIN_SOURCE_DIR) + "/samples/brevast-demo.bin";
inline const std::string kUsbSample = std::string(VALDRIN_SOURCE_DIR) + "/samples/zentor-demo-usb.txt";

} // namespace valdrin::test
