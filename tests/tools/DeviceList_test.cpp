// The companion's --list: a fake set of serial and HID devices listed as the window
// names them, the same list as a JSON document, and valdrin-sim's pseudo-terminal
// named by VALDRIN_COM1.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "tests/support/SimPty.h"
#include "CompanionRun.h"
#include "DeviceListOutput.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/FakeHidSystem.h"
#include "tests/support/Pty.h"

using namespace valdrin;

namespace {

std::vector<std::string> lines(const std::string& text) { return test::linesOf(text); }

using Outcome = test::CompanionOutcome;

Outcome run(const std::vector<std::string>& args) { return test::runCompanionWith(args); }

// Two paths that do not exist. Listed second, kShadowedPort loses its number to VALDRIN_COM2,
// while kMissingPort, third, is COM3.
const char kShadowedPort[] = "/dev/valdrin-no-such-ttyUSB0";
const char kMissingPort[] = "/dev/valdrin-no-such-ttyUSB1";

// A pseudo-terminal and two devices that have gone are present: COM1 the first
// present one, COM2 another pseudo-terminal by a variable (the second present device
// stands for no port then), COM3 the third present one, COM4 the first again by a
// variable. HID: the cable without access, a keyboard, and a device without a
// product string whose quote and backslash in its serial number JSON must escape.
struct FakeMachine {
    test::Pty first, named;
    std::shared_ptr<test::FakeHidSystem> hid = std::make_shared<test::FakeHidSystem>();
    // The lookup below reads only this map and not the process's environment.
    std::map<std::string, std::string> env;

    FakeMachine()
    {
        // COM2 is set to the second pseudo-terminal, and COM4 to the first, which also gets COM1
        // by order.
        env = {{"VALDRIN_COM2", named.slavePath()}, {"VALDRIN_COM4", first.slavePath()}};
        test::FakeDevice cable = test::hidDevice("0");
        cable.path = "/dev/valdrin-test-hidraw0";
        // The cable cannot be opened for reading and writing, which makes the list add advice on
        // how to open it.
        cable.readWrite = false;
        test::FakeDevice keyboard = test::hidDevice("1", u"Keyboard");
        keyboard.path = "/dev/valdrin-test-hidraw1";
        test::FakeDevice bare = test::hidDevice("2", u"");
        bare.path = "/dev/valdrin-test-hidraw2";
        // A quote and a backslash in the serial number, which the JSON must escape.
        bare.serial = u"A\"1\\";
        for (auto& d : {cable, keyboard, bare})
            hid->plug(d);
    }
    DeviceList list()
    {
        // Names not in the map give null, so COM1 and COM3 fall back to the order of the device
        // paths.
        const auto lookup = [this](const char* name) -> const char* {
            const auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
        // The order of the paths decides which one is COM1 and COM3 when no variable names a port.
        return listDevices(lookup, {first.slavePath(), kShadowedPort, kMissingPort}, hid);
    }
};

} // namespace

TEST(DeviceList, FakeDevicesAreListedAsTheWindowNamesThemWithWhyOneDoesNotOpen)
{
    FakeMachine machine;
    const std::string first = machine.first.slavePath(), named = machine.named.slavePath();
    const std::vector<std::string> got = lines(deviceListText(machine.list()));
    const std::vector<std::string> expected = {
        "Serial devices (COM n: VALDRIN_COMn, else the n-th present ttyUSB*, ttyACM*, ttyS*):",
        "  " + first + "  COM1, COM4 (VALDRIN_COM4): can be opened for reading and writing",
        "  " + named + "  COM2 (VALDRIN_COM2): can be opened for reading and writing",
        std::string("  ") + kMissingPort + "  COM3: cannot be opened: No such file or directory",
        std::string("  ") + kShadowedPort + "  none of COM1..COM4: cannot be opened: No such file or directory",
        "HID devices:",
        "  /dev/valdrin-test-hidraw0  USB to Serial, the meter's cable: cannot be opened: Permission denied",
        "    to open it: <the udev rule>",
        "  /dev/valdrin-test-hidraw1  Keyboard: can be opened for reading and writing",
        "  /dev/valdrin-test-hidraw2  Device VID=1A86 PID=E008 (Serial=A\"1\\): can be opened for reading and writing",
    };
    ASSERT_EQ(got.size(), expected.size()) << deviceListText(machine.list());
    for (std::size_t i = 0; i < got.size(); ++i) {
        // Only the start of the advice line and the rule file it names are checked; the rest of
        // its text is not fixed here.
        if (expected[i] == "    to open it: <the udev rule>") {
            EXPECT_EQ(got[i].rfind("    to open it: ", 0), 0u) << got[i];
            EXPECT_NE(got[i].find("70-valdrin-usb-serial.rules"), std::string::npos) << got[i];
        } else {
            EXPECT_EQ(got[i], expected[i]);
        }
    }

    // Without any device: every COMn named as having none.
    const DeviceList none = listDevices({}, {}, std::make_shared<test::FakeHidSystem>());
    EXPECT_EQ(deviceListText(none), expected.front() + "\n"
                                        "  COM1, COM2, COM3, COM4: no device\n"
                                        "HID devices:\n"
                                        "  none\n");
}

TEST(DeviceList, JsonIsOneDocumentScriptsCanRead)
{
    FakeMachine machine;
    const std::string json = deviceListJson(machine.list());
    // The only newline must be the last byte, so the whole document is on one line.
    ASSERT_EQ(json.find('\n'), json.size() - 1) << "one line";
    // Without python3 only the start of the document is checked, and the test is skipped.
    if (test::commandOutput("command -v python3").empty()) {
        EXPECT_EQ(json.rfind("{\"ports\":{\"COM1\":", 0), 0u) << json;
        EXPECT_NE(json.find("\"hid\":[{"), std::string::npos) << json;
        GTEST_SKIP() << "no python3 to read the document";
    }
    const std::string file = ::testing::TempDir() + "valdrin-device-list.json";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(json.c_str(), f);
    std::fclose(f);
    // Each line prints what a script would pick out of the document.
    const std::string read = test::commandOutput("python3 -c '" R"(
import json, sys
d = json.load(sys.stdin)
print(d["ports"]["COM3"], d["ports"]["COM4"] == d["serial"][0]["path"], d["ports"]["COM4"] is None)
print([(c["port"], c["by"]) for c in d["serial"][0]["com"]])
print([(s["readWrite"], s.get("error")) for s in d["serial"]])
print([(h["description"], h["cable"], h["readWrite"], "udev" in h.get("advice", "")) for h in d["hid"]])
)" "' < " + file);
    std::remove(file.c_str());
    // Python's repr of each entry of a device that has gone.
    const std::string gone = "(False, 'No such file or directory')";
    EXPECT_EQ(read, std::string(kMissingPort) + " True False\n"
                        "[('COM1', 'order'), ('COM4', 'VALDRIN_COM4')]\n"
                        "[(True, None), (True, None), " + gone + ", " + gone + "]\n"
                        "[('USB to Serial', True, False, True), ('Keyboard', False, True, False), "
                        "('Device VID=1A86 PID=E008 (Serial=A\"1\\\\)', False, True, False)]\n");
}

TEST(DeviceList, OptionListsValdrinSimsPseudoTerminalAsCom1)
{
    const test::SimOnPty started = test::startSimOnPty(VALDRIN_SIM " --pty --wait --fast");
    FILE* sim = started.pipe;
    const std::string& path = started.path;
    ASSERT_NE(sim, nullptr);
    ASSERT_FALSE(path.empty());

    ::setenv("VALDRIN_COM1", path.c_str(), 1);
    const Outcome text = run({"--list"});
    const Outcome json = run({"--list", "--json"});
    ::unsetenv("VALDRIN_COM1");
    ::pclose(sim);

    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.err, "");
    EXPECT_NE(text.out.find("\n  " + path + "  COM1 (VALDRIN_COM1): can be opened for reading and writing\n"),
              std::string::npos)
        << text.out;
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out.rfind("{\"ports\":{\"COM1\":\"" + path + "\",", 0), 0u) << json.out;

    const Outcome help = run({"--help"});
    EXPECT_NE(help.out.find("  --list "), std::string::npos);
    // With --list, an input file, --port or --stream is refused with the same single line and
    // status 2.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--list", "capture.bin"},
                                                 {"--list", "--port", "/dev/ttyUSB0"},
                                                 {"--list", "--stream", "rows.csv"}}) {
        const Outcome refused = run(args);
        EXPECT_EQ(refused.status, 2) << args[1];
        EXPECT_EQ(refused.err, "valdrin-log: --list reads no input and records nothing\n") << args[1];
    }
}
