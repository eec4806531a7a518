// valdrin-sim's command line: a reading may begin with a minus ("-OL V DC AUTO",
// "-1.234 V DC") and still be a reading, "--" ends the options, and a word that is
// neither an option nor a reading is still refused as an unknown option.
#include "tests/support/CommandOutput.h"
#include "tools/valdrin-sim/ReadingFrames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valdrin {
namespace {

// The arguments quoted for the shell: none of them holds a single quote.
std::string simOutput(const std::vector<std::string>& args)
{
    std::string command = VALDRIN_SIM " --fast";
    for (const std::string& a : args)
        command += " '" + a + "'";
    return test::commandOutput(command + " 2>&1; echo \"status $?\"");
}

// What the simulator writes for Zentor readings: the line feed a talking meter
// left, then each frame.
std::string framesOf(const std::vector<std::string>& readings)
{
    std::string bytes = "\n";
    for (const std::string& r : readings) {
        const Bytes frame = sim::readingFrame(sim::Family::Zentor, r);
        bytes.append(frame.begin(), frame.end());
    }
    return bytes + "status 0\n";
}

TEST(SimArguments, ReadingsWithALeadingMinusOptionsEndAndUnknownOptions)
{
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    const std::string readingForm = "expected VALUE UNIT [DC|AC|AC+DC] [AUTO|MANU]\nstatus 2\n";
    const Case cases[] = {
        {{"-OL V DC AUTO"}, framesOf({"-OL V DC AUTO"})},
        {{"-1.234 V DC"}, framesOf({"-1.234 V DC"})},
        {{"-123.4 mV AC"}, framesOf({"-123.4 mV AC"})},
        // A reading's form that the family cannot show is a reading all the same.
        {{"-.5 mV AC"}, "valdrin-sim: the Zentor family shows \"mV\" with the point after digit 3\nstatus 2\n"},
        {{"1.2345 V DC AUTO", "-OL V DC AUTO"}, framesOf({"1.2345 V DC AUTO", "-OL V DC AUTO"})},
        {{"--", "-OL V DC AUTO"}, framesOf({"-OL V DC AUTO"})},
        {{"--", "--fast"}, "valdrin-sim: reading \"--fast\": " + readingForm},
        {{"-x"}, "valdrin-sim: unknown option -x (see valdrin-sim --help)\nstatus 2\n"},
        {{"--bogus V"}, "valdrin-sim: unknown option --bogus V (see valdrin-sim --help)\nstatus 2\n"},
        // Begun like a negative value or the overload: told as the reading it is not.
        {{"-OL V DC BOGUS"}, "valdrin-sim: reading \"-OL V DC BOGUS\": unknown word \"BOGUS\"\nstatus 2\n"},
        {{"-1.2"}, "valdrin-sim: reading \"-1.2\": " + readingForm},
        {{"-OL"}, "valdrin-sim: reading \"-OL\": " + readingForm},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args)
            shown += "[" + a + "] ";
        EXPECT_EQ(simOutput(c.args), c.expected) << shown;
    }
}

} // namespace
} // namespace valdrin
